#pragma once

#include "forms/control.h"
#include <cstddef>

namespace Vantorel
{

// The root control of a screen's layout, read from a form file.
class Form : public Control
{
  public:
	// Form files larger than this are refused.
	static constexpr size_t MaxFormFileSize = 4 * 1024 * 1024;

	Form();
	~Form() override;

	// Reads the form file at a virtual path; a missing, unreadable, oversized or malformed
	// file is logged as a warning and gives empty.
	static std::shared_ptr<Form> loadForm(const UString &path);
	// The same for the bytes of a form file; `path` only names it in messages.
	static std::shared_ptr<Form> loadFormData(const char *bytes, size_t size, const UString &path);

	// Reads the "form" element: its id and each "style" child in order. An empty node does nothing.
	virtual void readFormStyle(pugi::xml_node *node);
	// Updates the children, then resolves every position.
	void update() override;
	void unloadResources() override;
	std::shared_ptr<Control> copyTo(std::shared_ptr<Control> CopyParent) override;
};

} // namespace Vantorel
