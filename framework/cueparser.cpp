/*
 * Reads a CUE sheet line by line with a small state machine: a FILE line gives the data file's
 * name and type, the next line with an argument must be TRACK and gives the track mode, and the
 * first INDEX line after it ends the parse. The constructor runs parse at once. A line handler
 * returns true to move on one state; on false the state stays, unless the handler itself has set
 * it to Error. The results stay in the members dataFileName, fileType and trackMode, and parse is
 * true only if Done was reached.
 */
#include "framework/logger.h"
#include "framework/strings.h"
#include "framework/physfs_archiver_cue.h"
#include <charconv>
#include <fstream>

namespace Vantorel
{

namespace
{

bool isWhite(char c)
{
	// Plain comparisons do not depend on the locale and accept negative char values (bytes of 0x80
	// and above), which std::isspace does not.
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isAsciiAlnum(char c)
{
	return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

size_t skipWhite(const UString &text, size_t pos = 0)
{
	while (pos < text.size() && isWhite(text[pos]))
		pos++;
	return pos;
}

UString trimWhite(const UString &text)
{
	size_t begin = skipWhite(text);
	size_t end = text.size();
	while (end > begin && isWhite(text[end - 1]))
		end--;
	return text.substr(begin, end - begin);
}

} // namespace

CueParser::CueParser(UString path) { parse(std::move(path)); }

bool CueParser::parse(UString path)
{
	std::ifstream sheet(path);
	if (!sheet)
		return false;

	UString line;
	bool firstLine = true;
	// Reading stops at Done, so later tracks and files of the sheet are never looked at.
	while (state != CueParserState::Done && state != CueParserState::Error && std::getline(sheet, line))
	{
		// Some ripping tools begin the sheet with a UTF-8 byte order mark.
		if (firstLine && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
			line.erase(0, 3);
		firstLine = false;
		// std::getline leaves the '\r' of a CRLF line in place; it counts as white space, so such
		// a blank line is skipped too.
		size_t commandStart = skipWhite(line);
		if (commandStart == line.size())
			continue;
		size_t commandEnd = line.find(' ', commandStart);
		// A command without a space after it has no argument and is skipped in whatever state the
		// parser is.
		if (commandEnd == UString::npos)
			continue;
		UString command = line.substr(commandStart, commandEnd - commandStart);
		UString arg = line.substr(skipWhite(line, commandEnd + 1));

		switch (state)
		{
			case CueParserState::Start:
				if (parseStart(std::move(command), std::move(arg)))
					state = CueParserState::File;
				break;
			case CueParserState::File:
				if (parseFile(std::move(command), std::move(arg)))
					state = CueParserState::Track;
				break;
			case CueParserState::Track:
				if (parseTrack(std::move(command), std::move(arg)))
					state = CueParserState::Done;
				break;
			default:
				LogError("Invalid CueParser state!");
				state = CueParserState::Error;
				break;
		}
	}
	return state == CueParserState::Done;
}

bool CueParser::parseStart(UString command, UString arg)
{
	if (toUpper(command) != "FILE")
	{
		LogInfo("Encountered unexpected command: \"{0}\", ignoring", command);
		return false;
	}

	// The name is either quoted (and may hold spaces) or runs up to the first white space.
	size_t nameEnd;
	if (!arg.empty() && arg[0] == '"')
	{
		size_t closing = arg.rfind('"');
		// The last quote is the opening one (0) or directly follows it (1): the name is
		// unterminated or empty. The state stays Start, so a later FILE line may still succeed.
		if (closing == 0 || closing == 1)
		{
			LogError("Bad file name for FILE command (arguments are: \"{0}\")", arg);
			return false;
		}
		// For the argument "MY CD.BIN" BINARY the closing quote is at 10, the name is the 9
		// characters from 1, and the type is found at 12.
		dataFileName = arg.substr(1, closing - 1);
		nameEnd = closing;
	}
	else
	{
		size_t white = UString::npos;
		for (size_t i = 1; i < arg.size(); i++)
		{
			if (isWhite(arg[i]))
			{
				white = i;
				break;
			}
		}
		if (white == UString::npos)
		{
			LogError("Malformed argument for FILE command (arguments are: \"{0}\")", arg);
			return false;
		}
		dataFileName = arg.substr(0, white);
		nameEnd = white;
	}
	LogInfo("Reading from \"{0}\"", dataFileName);

	// nameEnd is the closing quote or the white space after the name; neither is alphanumeric, so
	// the search steps over it.
	size_t typeStart = nameEnd;
	while (typeStart < arg.size() && !isAsciiAlnum(arg[typeStart]))
		typeStart++;
	if (typeStart == arg.size())
	{
		LogError("File type not specified for \"{0}\" (arguments are: \"{1}\")", dataFileName, arg);
		return false;
	}
	UString type = trimWhite(arg.substr(typeStart));
	if (toUpper(type) == "BINARY")
	{
		fileType = CueFileType::Binary;
		return true;
	}
	LogError("Unsupported file type: \"{0}\"", type);
	fileType = CueFileType::None;
	// Unlike the malformed lines above, an unsupported type ends the whole parse.
	state = CueParserState::Error;
	return false;
}

bool CueParser::parseFile(UString command, UString arg)
{
	if (toUpper(command) != "TRACK")
	{
		LogError("Encountered unexpected command: \"{0}\" (only TRACK is allowed)", command);
		fileType = CueFileType::None;
		state = CueParserState::Error;
		return false;
	}

	size_t numberStart = skipWhite(arg);
	size_t numberEnd = numberStart;
	while (numberEnd < arg.size() && arg[numberEnd] >= '0' && arg[numberEnd] <= '9')
		numberEnd++;
	int32_t trackNumber = 0;
	// "01 MODE1/2352" gives track 1 with numberEnd at 2, and the mode starts at 3. A number too
	// large for int32_t makes from_chars report an error and is refused.
	auto [end, error] = std::from_chars(arg.data() + numberStart, arg.data() + numberEnd, trackNumber);
	if (numberEnd == numberStart || error != std::errc() || end != arg.data() + numberEnd)
	{
		LogError("Malformed track number for TRACK command (arguments are: \"{0}\")", arg);
		state = CueParserState::Error;
		return false;
	}
	if (trackNumber > 1)
		LogWarning("First track is not numbered 1 (actual number is {0})", trackNumber);

	// The one character after the number separates it from the mode.
	UString mode = numberEnd < arg.size() ? toUpper(trimWhite(arg.substr(numberEnd + 1))) : UString();
	static const std::map<UString, CueTrackMode> modes = {
	    {"MODE1/2048", CueTrackMode::Mode1_2048}, {"MODE1/2352", CueTrackMode::Mode1_2352},
	    {"MODE2/2048", CueTrackMode::Mode2_2048}, {"MODE2/2324", CueTrackMode::Mode2_2324},
	    {"MODE2/2336", CueTrackMode::Mode2_2336}, {"MODE2/2352", CueTrackMode::Mode2_2352},
	};
	// The keys are upper case and so is the text looked up, so case does not matter. A mode
	// outside the table, such as AUDIO, ends the parse with Error.
	auto it = modes.find(mode);
	if (it == modes.end())
	{
		LogError("Unknown/unimplemented mode \"{0}\"", mode);
		state = CueParserState::Error;
		return false;
	}
	trackMode = it->second;
	return true;
}

bool CueParser::parseTrack(UString command, UString arg [[maybe_unused]])
{
	// The position after INDEX is not read. Other commands between TRACK and INDEX are logged and
	// passed over.
	if (toUpper(command) == "INDEX")
		return true;
	LogInfo("Encountered unexpected/unknown command: \"{0}\", ignoring", command);
	return false;
}

} // namespace Vantorel
