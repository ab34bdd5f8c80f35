#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <stdexcept>
#include <type_traits>

namespace Vantorel
{

// The game's random generator: xorshift128+, two 64-bit words of state. A game state owns
// one and saves its two words, so a loaded game continues the same sequence.
class Xorshift128Plus
{
  public:
	using result_type = uint64_t;

	uint64_t s0 = 0;
	uint64_t s1 = 0;

	// Seeded with 0.
	Xorshift128Plus() { seed(0); }
	explicit Xorshift128Plus(uint64_t seedValue) { seed(seedValue); }

	// Fills the low 32 bits of each word from the seed (SplitMix64 finaliser).
	void seed(uint64_t seedValue);

	result_type operator()()
	{
		uint64_t a = s0;
		const uint64_t b = s1;
		s0 = b;
		a ^= a << 23;
		s1 = a ^ b ^ (a >> 18) ^ (b >> 5);
		return s0 + s1;
	}

	static constexpr result_type min() { return 0; }
	static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }

	bool operator==(const Xorshift128Plus &other) const = default;
};

// The SplitMix64 output for a state: the state advanced once by the SplitMix64 increment,
// then mixed.
uint64_t splitMix64Next(uint64_t state);

// A uniform draw in [0, n) from the low 32 bits of the outputs (multiply and reject);
// n = 0 gives 0 after one output.
uint32_t randomBelow(Xorshift128Plus &rng, uint32_t n);
// The same over 64 bits: n up to 2^32 draws as above, larger n builds each candidate from
// two outputs.
uint64_t randomBelow64(Xorshift128Plus &rng, uint64_t n);

// A uniform double in [0, 1) with 53 bits, built from the low 32 bits of two outputs (the first
// the lower word).
double randomUnitDouble(Xorshift128Plus &rng);

// A normal distribution by the polar method over randomUnitDouble: each accepted pair gives two
// values, the second kept for the next call.
class NormalDistribution
{
  public:
	NormalDistribution(double mean, double deviation) : mean(mean), deviation(deviation) {}
	double operator()(Xorshift128Plus &rng);

  private:
	double mean;
	double deviation;
	double saved = 0;
	bool hasSaved = false;
};

// A uniform value in [min, max] for 32-bit integers. max < min throws std::runtime_error
// "Bounds max < min"; min == max returns min without drawing.
template <typename T>
    requires std::same_as<T, int32_t> || std::same_as<T, uint32_t>
T randBoundsInclusive(Xorshift128Plus &rng, T min, T max)
{
	if (max < min)
		throw std::runtime_error("Bounds max < min");
	if (min == max)
		return min;
	const uint32_t n = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
	const uint32_t offset = n == 0 ? static_cast<uint32_t>(rng()) : randomBelow(rng, n);
	return static_cast<T>(static_cast<uint32_t>(min) + offset);
}

// A uniform value in [min, max). An empty range throws "Bounds max < min"; for unsigned
// values max = 0 stands for the whole range above min.
template <typename T>
    requires std::same_as<T, int32_t> || std::same_as<T, uint32_t>
T randBoundsExclusive(Xorshift128Plus &rng, T min, T max)
{
	if constexpr (std::is_signed_v<T>)
	{
		if (max <= min)
			throw std::runtime_error("Bounds max < min");
	}
	return randBoundsInclusive<T>(rng, min, static_cast<T>(max - 1));
}

// Inclusive integer distribution that always draws at least once and never throws
// (a > b is treated as the pair swapped).
template <typename T>
    requires std::integral<T> && (sizeof(T) <= 8) && (!std::same_as<T, bool>)
class UniformIntDistribution
{
  public:
	UniformIntDistribution(T a, T b) : a(a < b ? a : b), b(a < b ? b : a) {}
	T operator()(Xorshift128Plus &rng) const
	{
		using U = std::make_unsigned_t<T>;
		if constexpr (sizeof(T) <= 4)
		{
			const uint32_t n = static_cast<uint32_t>(static_cast<U>(b) - static_cast<U>(a)) + 1u;
			const uint32_t offset = n == 0 ? static_cast<uint32_t>(rng()) : randomBelow(rng, n);
			return static_cast<T>(static_cast<U>(static_cast<U>(a) + offset));
		}
		else
		{
			const uint64_t n = static_cast<uint64_t>(static_cast<U>(b) - static_cast<U>(a)) + 1u;
			uint64_t offset;
			if (n == 0)
			{
				const uint64_t high = static_cast<uint32_t>(rng());
				const uint64_t low = static_cast<uint32_t>(rng());
				offset = (high << 32) | low;
			}
			else
			{
				offset = randomBelow64(rng, n);
			}
			return static_cast<T>(static_cast<U>(static_cast<U>(a) + offset));
		}
	}
	T min() const { return a; }
	T max() const { return b; }

  private:
	T a, b;
};

// A uniformly chosen element of a non-empty container; one element is returned without
// drawing. An empty container throws "Trying to randomize within empty container".
template <typename Container> auto pickRandom(Xorshift128Plus &rng, Container &container)
    -> decltype(*std::begin(container))
{
	const auto size = std::size(container);
	if (size == 0)
		throw std::runtime_error("Trying to randomize within empty container");
	if (size == 1)
		return *std::begin(container);
	const auto index = randBoundsExclusive<int32_t>(rng, 0, static_cast<int32_t>(size));
	return *std::next(std::begin(container), index);
}

// A key drawn by weight: with total the sum of the weights in key order and d a uniform float
// in [0, total) (a draw that rounds up to total is taken as the float just below it), the first
// key whose running sum exceeds d (the first key when rounding leaves none). An empty map throws std::runtime_error "Called with empty probabilityMap".
template <typename Key, typename Compare>
Key pickRandom(Xorshift128Plus &rng, const std::map<Key, float, Compare> &probabilityMap)
{
	if (probabilityMap.empty())
		throw std::runtime_error("Called with empty probabilityMap");
	float total = 0.0f;
	for (const auto &entry : probabilityMap)
		total += entry.second;
	float d = static_cast<float>(randomUnitDouble(rng) * total);
	// Rounding to float can carry a draw just below total up to total itself.
	if (total > 0.0f && d >= total)
		d = std::nextafter(total, 0.0f);
	float running = 0.0f;
	for (const auto &entry : probabilityMap)
	{
		running += entry.second;
		if (running > d)
			return entry.first;
	}
	return probabilityMap.begin()->first;
}
template <typename Key, typename Compare>
Key pickRandom(Xorshift128Plus &rng, std::map<Key, float, Compare> &probabilityMap)
{
	return pickRandom(rng, static_cast<const std::map<Key, float, Compare> &>(probabilityMap));
}

} // namespace Vantorel
