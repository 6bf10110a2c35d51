#pragma once
// Seedable random numbers with the same sequence on every platform: std::mt19937_64 as the source, our own
// uniform and Box-Muller transforms (the standard-library distributions differ between implementations).

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace engine {

class RandomGenerator {
public:
    static constexpr std::uint64_t kDefaultSeed = 5489u;

    explicit RandomGenerator(std::uint64_t seed = kDefaultSeed) : source_(seed) {}

    void Seed(std::uint64_t seed) {
        source_.seed(seed);
        has_spare_ = false;
    }

    // Uniform in [0, 1): the top 53 bits of one draw.
    double Uniform() { return static_cast<double>(source_() >> 11) * 0x1.0p-53; }

    // Uniform in [low, high).
    double Uniform(double low, double high) { return low + (high - low) * Uniform(); }

    // Gaussian by the Box-Muller transform; the second value of each pair is kept for the next call.
    double Gaussian(double mean = 0.0, double sd = 1.0) {
        if (has_spare_) {
            has_spare_ = false;
            return mean + sd * spare_;
        }
        double u1 = 0.0;
        do {
            u1 = Uniform();
        } while (u1 <= 0.0);  // log(0) is not allowed
        const double u2 = Uniform();
        const double r = std::sqrt(-2.0 * std::log(u1));
        const double a = 2.0 * std::numbers::pi * u2;
        spare_ = r * std::sin(a);
        has_spare_ = true;
        return mean + sd * (r * std::cos(a));
    }

private:
    std::mt19937_64 source_;
    bool has_spare_ = false;
    double spare_ = 0.0;
};

}  // namespace engine
