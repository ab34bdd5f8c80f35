/*
 * Seeds the generator and turns its raw outputs into bounded integers, doubles and normal values.
 * The draws advance the generator passed in, so the number and order of outputs taken are part of
 * the result: changing either alters all that follows from the same seed. NormalDistribution also
 * carries half a pair between calls, which is not part of the generator's state.
 */
#include "framework/rng.h"
#include <cmath>

namespace Vantorel
{

namespace
{

uint64_t splitMix64(uint64_t z)
{
	z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
	z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
	return z ^ (z >> 31);
}

constexpr uint64_t goldenGamma = 0x9E3779B97F4A7C15ull;

uint64_t twoLowWords(Xorshift128Plus &rng)
{
	// The first output becomes the high word here, the reverse of randomUnitDouble.
	const uint64_t high = static_cast<uint32_t>(rng());
	const uint64_t low = static_cast<uint32_t>(rng());
	return (high << 32) | low;
}

} // namespace

uint64_t splitMix64Next(uint64_t state) { return splitMix64(state + goldenGamma); }

void Xorshift128Plus::seed(uint64_t seedValue)
{
	s0 = static_cast<uint32_t>(splitMix64(seedValue + goldenGamma));
	s1 = static_cast<uint32_t>(splitMix64((s0 ^ seedValue) + goldenGamma));
}

uint32_t randomBelow(Xorshift128Plus &rng, uint32_t n)
{
	uint32_t v = static_cast<uint32_t>(rng());
	uint64_t m = static_cast<uint64_t>(n) * v;
	uint32_t l = static_cast<uint32_t>(m);
	if (l < n)
	{
		// This is 2^32 mod n, the count of low parts to reject for an even spread. For n = 3 it is
		// 1, so only l = 0 is redrawn. The outer test saves the division in most cases and keeps n
		// = 0 away from it.
		const uint32_t t = static_cast<uint32_t>(0u - n) % n;
		while (l < t)
		{
			v = static_cast<uint32_t>(rng());
			m = static_cast<uint64_t>(n) * v;
			l = static_cast<uint32_t>(m);
		}
	}
	return static_cast<uint32_t>(m >> 32);
}

uint64_t randomBelow64(Xorshift128Plus &rng, uint64_t n)
{
	constexpr uint64_t twoTo32 = 1ull << 32;
	if (n < twoTo32)
		return randomBelow(rng, static_cast<uint32_t>(n));
	if (n == twoTo32)
		return static_cast<uint32_t>(rng());
	using U128 = unsigned __int128;
	U128 m = static_cast<U128>(n) * twoLowWords(rng);
	uint64_t l = static_cast<uint64_t>(m);
	if (l < n)
	{
		const uint64_t t = (0ull - n) % n;
		while (l < t)
		{
			m = static_cast<U128>(n) * twoLowWords(rng);
			l = static_cast<uint64_t>(m);
		}
	}
	return static_cast<uint64_t>(m >> 64);
}

double randomUnitDouble(Xorshift128Plus &rng)
{
	const double low = static_cast<double>(static_cast<uint32_t>(rng()));
	const double high = static_cast<double>(static_cast<uint32_t>(rng()));
	const double value = (low + high * 4294967296.0) / 18446744073709551616.0;
	// Rounding to 53 bits can reach 1: keep the value below it.
	return value < 1.0 ? value : 0x1.fffffffffffffp-1;
}

double NormalDistribution::operator()(Xorshift128Plus &rng)
{
	if (hasSaved)
	{
		hasSaved = false;
		return saved * deviation + mean;
	}
	double x, y, r2;
	do
	{
		x = 2.0 * randomUnitDouble(rng) - 1.0;
		y = 2.0 * randomUnitDouble(rng) - 1.0;
		// Points outside the unit circle are redrawn, and so is the origin, where the logarithm
		// and the division below would break down.
		r2 = x * x + y * y;
	} while (r2 > 1.0 || r2 == 0.0);
	const double mult = std::sqrt(-2.0 * std::log(r2) / r2);
	// Saved unscaled; deviation and mean are applied when it is handed out.
	saved = x * mult;
	hasSaved = true;
	return y * mult * deviation + mean;
}

} // namespace Vantorel
