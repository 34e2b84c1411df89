#pragma once

// Price of the n-th stamina refill and of the n-th shop refresh (n from 0).
int zv_flash_tili_cost(int n);
int zv_flash_shop_cost(int n);
