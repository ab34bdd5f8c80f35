/*
 * Splits a preference list at ':' and erases empty entries, keeping the order.
 */
#include "framework/factoryorder.h"
#include "framework/strings.h"

namespace Vantorel
{

std::vector<UString> preferenceOrder(const UString &order)
{
	auto names = split(order, ":");
	std::erase(names, UString());
	return names;
}

} // namespace Vantorel
