/*
 * Turns the XML of a form file into a tree of controls and keeps that tree placed on the screen.
 * loadForm fetches the bytes, loadFormData parses them and finds the form element, and
 * readFormStyle fills the new Form from it. A failure on the way is logged and gives an empty
 * pointer, so callers must test the result.
 */
#include "forms/form.h"
#include "forms/forms_services.h"
#include "framework/logger.h"
#include <pugixml.hpp>

namespace Vantorel
{

Form::Form() : Control(true) {}

Form::~Form() = default;

std::shared_ptr<Form> Form::loadForm(const UString &path)
{
	auto file = FormsServices::readFile(path, MaxFormFileSize);
	switch (file.result)
	{
		case FormsServices::FileBytes::Result::NotOpened:
			LogWarning("Failed to open form file \"{0}\"", path);
			return nullptr;
		case FormsServices::FileBytes::Result::TooLarge:
			LogWarning("Form file \"{0}\" is {1} bytes, more than the {2} a form may have", path, file.size,
			           MaxFormFileSize);
			return nullptr;
		case FormsServices::FileBytes::Result::NotRead:
			LogWarning("Failed to read form data from \"{0}\"", path);
			return nullptr;
		case FormsServices::FileBytes::Result::Read:
			break;
	}
	// The cast loses nothing: a size above MaxFormFileSize has already returned as TooLarge.
	return loadFormData(file.bytes.get(), static_cast<size_t>(file.size), path);
}

std::shared_ptr<Form> Form::loadFormData(const char *bytes, size_t size, const UString &path)
{
	// Repeated here because callers may pass bytes that never went through loadForm; exactly
	// MaxFormFileSize bytes still pass.
	if (size > MaxFormFileSize)
	{
		LogWarning("Form file \"{0}\" is {1} bytes, more than the {2} a form may have", path, size,
		           MaxFormFileSize);
		return nullptr;
	}
	pugi::xml_document doc;
	auto result = doc.load_buffer(bytes, size);
	if (!result)
	{
		LogWarning("Failed to parse form file at \"{0}\" - \"{1}\" at \"{2}\"", path, result.description(),
		           result.offset);
		return nullptr;
	}
	auto root = doc.child("vantorel");
	if (!root)
	{
		LogWarning("No root \"vantorel\" root element in form file \"{0}\"", path);
		return nullptr;
	}
	auto formNode = root.child("form");
	if (!formNode)
	{
		LogWarning("No child node of \"form\" in form file \"{0}\"", path);
		return nullptr;
	}
	auto form = std::make_shared<Form>();
	form->readFormStyle(&formNode);
	return form;
}

void Form::readFormStyle(pugi::xml_node *node)
{
	if (!node || !*node)
		return;
	// A form without an id gets an empty Name, replacing the default "Control".
	Name = node->attribute("id").as_string();
	for (auto style : node->children("style"))
	{
		// Styles are applied to the same form one after another, with nothing reset in between.
		configureFromXml(&style);
		resolveLocation();
	}
}

void Form::update()
{
	Control::update();
	// Must follow the children's update, so that positions changed there are resolved in the same
	// frame.
	resolveLocation();
}

void Form::unloadResources() {}

std::shared_ptr<Control> Form::copyTo(std::shared_ptr<Control> CopyParent)
{
	auto copy = std::make_shared<Form>();
	if (CopyParent)
		copy->setParent(CopyParent);
	copyControlData(copy);
	return copy;
}

} // namespace Vantorel
