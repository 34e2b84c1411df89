/*
 * Checks that a packet gives back the int it took.
 */
#include "foundation/ZuvaPacket.h"

#include <gtest/gtest.h>

TEST(Smoke, PacketRoundTrip)
{
    ZuvaPacket pk;
    pk.set_int(7);
    EXPECT_EQ(pk.get_int(), 7);
}
