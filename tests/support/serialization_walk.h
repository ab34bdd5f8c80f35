#pragma once

#include <cstddef>

namespace Vantorel
{
class SerializationNode;
}

namespace Vantorel::TestSupport
{

// Visits a node and, to the depth limit, every child element below it and every section it
// includes, through every getter of the node interface (required and optional, each value
// type, attributes); SerializationExceptions are caught. Returns the number of nodes visited.
size_t walkSerializationNode(SerializationNode *node, int depthLimit = 48);

} // namespace Vantorel::TestSupport
