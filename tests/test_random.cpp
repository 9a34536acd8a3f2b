/*
 * Tests the game's random generator, whose state gs.rnd_seed steps as 13 s + 43691 modulo 10^7,
 * and the draws built on it. The expected values show that each draw's fraction is ((state >> 8)
 * mod 1000) / 1000, and that rnd(n) is the integer part of n times that fraction, plus one.
 * for_each_fraction picks seeds so that every fraction from 0.000 to 0.999 is drawn once. The
 * tests then check exact sequences, counts over all fractions, how many steps each draw takes, and
 * sqrt_approx against a plain loop.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "game/random.h"
#include "game/state.h"

// Runs a draw once for every one of the 1000 fractions the generator can give.
template <typename Draw>
static void for_each_fraction(Draw draw) {
    for (int k = 0; k < 1000; k++) {
        // The state whose next step is k << 8; 6923077 is the inverse of 13 modulo 10^7.
        int64_t next = static_cast<int64_t>(k) << 8;
        // Solves 13 s + 43691 = next (mod 10^7) for s: the first % can be negative, so 10^7 is
        // added and the remainder taken again before multiplying by the inverse.
        int64_t s = ((next - 43691) % 10000000 + 10000000) % 10000000 * 6923077 % 10000000;
        gs.rnd_seed = static_cast<int32_t>(s);
        draw(k);
    }
}

TEST(Random, FirstStepsFromSeedZero) {
    // From seed 0: 43691 >> 8 is 170, giving 0.170; 611674 >> 8 is 2389, whose last three digits
    // give 0.389.
    const std::array<int32_t, 8> states = {43691, 611674, 7995453, 3984580, 1843231, 4005694, 2117713, 7573960};
    const std::array<double, 8> fractions = {0.170, 0.389, 0.232, 0.564, 0.200, 0.647, 0.272, 0.585};
    const std::array<int, 8> dice = {2, 3, 2, 4, 2, 4, 2, 4};
    rnd_set_seed(0);
    for (size_t i = 0; i < states.size(); i++) {
        EXPECT_EQ(rnd_fraction(), fractions[i]);
        EXPECT_EQ(gs.rnd_seed, states[i]);
    }
    // The seed is reset so that the die sees the same fractions: 6 x 0.170 + 1 = 2.02 gives 2, and
    // 6 x 0.389 + 1 = 3.334 gives 3.
    rnd_set_seed(0);
    for (int d : dice) EXPECT_EQ(rnd(6), d);
}

TEST(Random, DieFacesOverAllFractions) {
    std::array<int, 7> six{};
    std::array<int, 3> two{};
    // Index 0 stays empty because rnd never gives 0; face 3 takes k from 334 to 499, which is 166
    // fractions.
    for_each_fraction([&](int) { six[rnd(6)]++; });
    for_each_fraction([&](int) { two[rnd(2)]++; });
    EXPECT_EQ(six, (std::array<int, 7>{0, 167, 167, 166, 167, 167, 166}));
    EXPECT_EQ(two, (std::array<int, 3>{0, 500, 500}));
}

TEST(Random, EdgesOfRnd) {
    for_each_fraction([](int) { EXPECT_EQ(rnd(1), 1); });
    for_each_fraction([](int) { EXPECT_EQ(rnd(0), 1); });
    for_each_fraction([](int k) {
        int16_t v = rnd(1000);
        if (k == 999) { EXPECT_EQ(v, 1000); }
        if (k == 0) { EXPECT_EQ(v, 1); }
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 1000);
    });
    for_each_fraction([](int k) {
        // -5 x 0.5 + 1 is -1.5, and the conversion truncates it towards zero, to -1.
        if (k == 500) { EXPECT_EQ(rnd(-5), -1); }
    });
    // The product is taken in floating point: 100 x 0.29 falls just below 29.
    for_each_fraction([](int k) {
        if (k == 290) { EXPECT_EQ(rnd(100), 29); }
    });
}

TEST(Random, RealDrawsKeepTheirFractionFromOneHundredMillion) {
    rnd_set_seed(0);
    EXPECT_EQ(rnd_real(1000.0), 171.0);
    rnd_set_seed(0);
    EXPECT_EQ(rnd_real(1000000000.0), 170000001.0);
    rnd_set_seed(43691);
    EXPECT_EQ(rnd_real(200000000.0), 77800001.0);
    for_each_fraction([](int) {
        double v = rnd_real(1000.0);
        EXPECT_EQ(v, std::floor(v));
        EXPECT_GE(v, 1.0);
        EXPECT_LE(v, 1000.0);
    });
    for_each_fraction([](int k) {
        if (k == 333) { EXPECT_EQ(rnd_real(400000001.0), 400000001.0 * 0.333 + 1.0); }
    });
}

TEST(Random, StepsPerDraw) {
    struct Case {
        const char* name;
        int steps;
        void (*draw)();
    };
    const Case cases[] = {
        {"rnd", 1, [] { rnd(6); }},
        {"rnd_real", 1, [] { rnd_real(10.0); }},
        {"rnd_bonus", 1, [] { rnd_bonus(10); }},
        {"rnd_monster_level", 1, [] { rnd_monster_level(10); }},
        {"rnd_monster_hp", 2, [] { rnd_monster_hp(10); }},
    };
    for (const Case& c : cases) {
        rnd_set_seed(0);
        c.draw();
        int32_t after = gs.rnd_seed;
        rnd_set_seed(0);
        // Stepping a fresh seed by the expected count must land on the same state as the draw did.
        for (int i = 0; i < c.steps; i++) rnd_fraction();
        EXPECT_EQ(after, gs.rnd_seed) << c.name;
    }
}

TEST(Random, SkewedDraws) {
    for_each_fraction([](int k) {
        double f = k / 1000.0;
        // For example, k = 500 gives 7 x 0.25 + 1 = 2.75, which truncates to 2.
        EXPECT_EQ(rnd_bonus(7), static_cast<int16_t>(7 * f * f + 1.0));
    });
    // Below about 0.215 the cube is under 0.01 and the square root is half of it.
    for_each_fraction([](int k) {
        if (k < 215) { EXPECT_EQ(rnd_monster_level(199), 1) << k; }
    });
    rnd_set_seed(0);  // fractions 0.170 (thrown away) and 0.389
    EXPECT_EQ(rnd_monster_hp(100), static_cast<int16_t>(100 * sqrt_approx(0.389) + 1.0));
}

TEST(Random, SquareRootStopsCoarsely) {
    // The first guess is half of |x|, and it is kept as soon as its square lies within the
    // tolerance: 0.0005 for 0.001, and exactly 2 for 4 and for -4.
    EXPECT_EQ(sqrt_approx(0.001), 0.0005);
    EXPECT_EQ(sqrt_approx(0.5), 0.7109451819075713);
    EXPECT_EQ(sqrt_approx(4), 2.0);
    EXPECT_EQ(sqrt_approx(0), 0.0);
    EXPECT_EQ(sqrt_approx(-4), 2.0);
}

TEST(Random, SquareRootOfLargeNumbersEnds) {
    // Past about 10^13 the square of the guess is coarser than 0.01 and the
    // stop test alone would never pass; the answer is then the root itself.
    for (double x : {99999999.0 * 99999999.0, 1e15, 12345678912345.0, 1e300}) {
        double r = sqrt_approx(x);
        EXPECT_NEAR(r, std::sqrt(x), std::sqrt(x) * 1e-15) << x;
    }
}

// The loop without the extra stop, given up after many rounds.
static bool plain_sqrt(double x, double* root) {
    double g = std::fabs(x) / 2.0;
    // The round limit lets inputs that would never meet the tolerance report false, so that the
    // comparison below skips them.
    for (int round = 0; round < 10000; round++) {
        if (std::fabs(g * g - std::fabs(x)) <= 0.009999999999999998) {
            *root = g;
            return true;
        }
        // A Newton step towards the root of |x|.
        g = (std::fabs(x) / g + g) / 2.0;
    }
    return false;
}

TEST(Random, SquareRootAgreesWithThePlainLoopWhereThatStops) {
    int compared = 0;
    for (int k = 1; k < 1000; k++) {
        double f = k / 1000.0;
        // Fractions, their cubes, integers, and large and near-square values, so that both small
        // and large roots are compared.
        for (double x : {f, f * f * f, static_cast<double>(k), k * 1000.5, k * 1e9 + k, 25.0 * k * k + 2.0 * k}) {
            double root;
            if (!plain_sqrt(x, &root)) continue;
            compared++;
            EXPECT_EQ(sqrt_approx(x), root) << x;
        }
    }
    // This guards against a run where most inputs were skipped.
    EXPECT_GT(compared, 5000);
}

TEST(Random, SquareRootOfEightDigitTeleportAnswersEnds) {
    // Three answers of up to eight digits: e^2 + n^2 + 25 u^2.
    for (double e = 10000000.0; e <= 99999999.0; e += 8999999.0) {
        for (double u : {0.0, 1.0, -99999999.0}) {
            double x = e * e + 99999999.0 * 99999999.0 + 25.0 * u * u;
            EXPECT_NEAR(sqrt_approx(x), std::sqrt(x), std::sqrt(x) * 1e-15) << x;
        }
    }
}
