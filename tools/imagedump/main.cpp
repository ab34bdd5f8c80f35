// Vantorel_ImageDump: loads one image through the resource manager, by any resource string
// it accepts (a plain path or a "PCK:", "PCKSTRAT:", "PCKSHADOW:", "RAW:" or "LOFTEMPS:"
// string), and writes it as a PNG file. Palette images without a palette of their own are
// written with the resource manager's default palette.
#include "framework/configfile.h"
#include "framework/data.h"
#include "framework/framework.h"
#include "framework/image.h"
#include <iostream>

using namespace Vantorel;

int main(int argc, char **argv)
{
	config().addPositionalArgument("image_string", "Image string to read");
	config().addPositionalArgument("output_file", "Output .png file");
	if (config().parseOptions(argc, argv))
		return 1;

	const UString outputFile = config().getString("output_file");
	const UString imageString = config().getString("image_string");
	if (imageString.empty())
	{
		std::cerr << "Must provide image_string\n";
		config().showHelp();
		return 1;
	}
	if (outputFile.empty())
	{
		std::cerr << "Must provide output_file\n";
		config().showHelp();
		return 1;
	}

	Framework framework(argc > 0 && argv[0] ? argv[0] : "Vantorel_ImageDump", false);
	auto image = framework.data->loadImage(imageString, false);
	if (!image)
	{
		std::cerr << "Failed to load image \"" << imageString << "\"\n";
		return 1;
	}
	if (!framework.data->writeImage(outputFile, image, nullptr))
	{
		std::cerr << "Failed to write output file \"" << outputFile << "\"\n";
		return 1;
	}
	return 0;
}
