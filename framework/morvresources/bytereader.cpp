/*
 * Pairs a file's bytes with their count, for parsers that work on spans.
 */
#include "framework/morvresources/bytereader.h"
#include "framework/fs.h"
#include "framework/logger.h"

namespace Vantorel
{

FileBytes readFileBytes(IFile &file)
{
	FileBytes bytes;
	bytes.size = file.size();
	bytes.data = file.readAll();
	if (!bytes.data)
	{
		LogError("Failed to read file \"{0}\"", file.fileName());
		// Keeps span() empty when there is no data.
		bytes.size = 0;
	}
	return bytes;
}

} // namespace Vantorel
