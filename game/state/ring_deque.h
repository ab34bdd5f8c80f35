/*
 * Turns positions counted from the front into places in a vector whose slots all hold constructed
 * values, so an element's place can wrap past the end. The pushes call makeRoom() before they
 * touch head or count, since a slot can only be found once the ring has one free. Iterators and
 * back() go through slot(), while forEach() avoids that step by walking the wrapped and unwrapped
 * parts separately.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vantorel
{

// A double-ended sequence kept in one ring of slots: adding at either end and dropping the last
// element allocate nothing while the ring has room (it doubles when full), and the elements stay
// close together. Walked front to back. Dropping from an empty one does nothing.
template <typename T> class RingDeque
{
	// Holds a position, not a slot, so it survives growth; after push_front the same position
	// names the element before.
	template <bool Const> class Iterator
	{
	  public:
		using iterator_category = std::forward_iterator_tag;
		using value_type = T;
		using difference_type = std::ptrdiff_t;
		using pointer = std::conditional_t<Const, const T *, T *>;
		using reference = std::conditional_t<Const, const T &, T &>;

		Iterator() = default;
		Iterator(std::conditional_t<Const, const RingDeque *, RingDeque *> ring, size_t position)
		    : ring(ring), position(position)
		{
		}
		reference operator*() const { return ring->slots[ring->slot(position)]; }
		pointer operator->() const { return &**this; }
		Iterator &operator++()
		{
			++position;
			return *this;
		}
		Iterator operator++(int)
		{
			Iterator before = *this;
			++position;
			return before;
		}
		// Compares positions only, so both iterators must come from the same ring.
		bool operator==(const Iterator &other) const { return position == other.position; }

	  private:
		std::conditional_t<Const, const RingDeque *, RingDeque *> ring = nullptr;
		size_t position = 0;
	};

  public:
	using value_type = T;
	using size_type = size_t;
	using reference = T &;
	using const_reference = const T &;
	using iterator = Iterator<false>;
	using const_iterator = Iterator<true>;

	RingDeque() = default;
	RingDeque(std::initializer_list<T> values) { assign(values); }
	RingDeque &operator=(std::initializer_list<T> values)
	{
		assign(values);
		return *this;
	}

	size_t size() const { return count; }
	bool empty() const { return count == 0; }
	T &front() { return slots[head]; }
	const T &front() const { return slots[head]; }
	// Needs a non-empty ring: count - 1 would wrap at zero.
	T &back() { return slots[slot(count - 1)]; }
	const T &back() const { return slots[slot(count - 1)]; }

	iterator begin() { return {this, 0}; }
	iterator end() { return {this, count}; }
	const_iterator begin() const { return {this, 0}; }
	const_iterator end() const { return {this, count}; }

	void push_front(const T &value)
	{
		makeRoom();
		// Steps back one slot, wrapping: with 4 slots, head 0 becomes 3.
		head = head == 0 ? slots.size() - 1 : head - 1;
		slots[head] = value;
		count++;
	}
	void push_back(const T &value)
	{
		makeRoom();
		slots[slot(count)] = value;
		count++;
	}
	template <typename... Args> T &emplace_back(Args &&...args)
	{
		// Builds a temporary and copies it in, so T must be copy-assignable.
		push_back(T(std::forward<Args>(args)...));
		return back();
	}
	void pop_back()
	{
		// The dropped value is not destroyed here; it stays in its slot until overwritten or the
		// ring grows.
		if (count > 0)
			count--;
	}
	void clear()
	{
		head = 0;
		count = 0;
	}

	// Calls f(element) for each element, front to back, over the ring's one or two runs of slots.
	template <typename F> void forEach(F &&f) const
	{
		// With 8 slots, head 6 and count 5, the first run is slots 6 and 7, the second slots 0 to
		// 2.
		const size_t firstRun = std::min(count, slots.size() - head);
		const T *run = slots.data() + head;
		for (size_t i = 0; i < firstRun; i++)
			f(run[i]);
		const size_t secondRun = count - firstRun;
		for (size_t i = 0; i < secondRun; i++)
			f(slots[i]);
	}

	friend bool operator==(const RingDeque &a, const RingDeque &b)
	{
		// Compares in walking order, so rings with different heads can be equal.
		return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
	}

  private:
	size_t slot(size_t position) const
	{
		// head is below the slot count and position at most equal to it, so one subtraction is
		// enough: with 8 slots, 6 + 3 gives slot 1.
		const size_t at = head + position;
		return at >= slots.size() ? at - slots.size() : at;
	}
	void makeRoom()
	{
		if (count < slots.size())
			return;
		grow();
	}
	[[gnu::noinline]] void grow()
	{
		std::vector<T> bigger;
		bigger.reserve(std::max<size_t>(4, slots.size() * 2));
		// Copies front to back, which unwraps the elements and lets head restart at 0.
		for (size_t i = 0; i < count; i++)
			bigger.push_back(slots[slot(i)]);
		// Fills the spare capacity with default-constructed values, as pushes assign to existing
		// slots; T must be default-constructible.
		bigger.resize(bigger.capacity());
		slots.swap(bigger);
		head = 0;
	}
	void assign(std::initializer_list<T> values)
	{
		clear();
		for (const T &value : values)
			push_back(value);
	}

	std::vector<T> slots;
	size_t head = 0;
	size_t count = 0;
};

} // namespace Vantorel
