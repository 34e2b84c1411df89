#pragma once

// Every action kind of the core in one include.
#include "engine/core/Action.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
