/*
 * Builds an exception's text in full at construction, node path included, so the error stays
 * readable after the archive has freed its nodes.
 */
#include "framework/serialization/serialize.h"

namespace Vantorel
{

SerializationException::SerializationException(const UString &message, const SerializationNode *node)
    : std::runtime_error(node ? message + " " + node->getFullPath() : message)
{
}

std::unique_ptr<SerializationArchive> SerializationArchive::createArchive() { return nullptr; }

std::unique_ptr<SerializationArchive> SerializationArchive::readArchive(const UString &) { return nullptr; }

} // namespace Vantorel
