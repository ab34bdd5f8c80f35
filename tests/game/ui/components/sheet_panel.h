#pragma once

#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/textedit.h"
#include <memory>
#include <string>
#include <string_view>

namespace Vantorel::TestSupport
{

// An info-sheet panel made in code: "ITEM_NAME" (60 × 15), "SELECTED_IMAGE", optionally
// "TEXT_VEHICLE_NAME", and the grid labels "LABEL_{row}_{column}" (100 × 15, holding a stale
// text) for rows 1 to 10 and the column letters given.
struct SheetPanel
{
	std::shared_ptr<Form> form = std::make_shared<Form>();
	std::shared_ptr<Label> name;
	std::shared_ptr<Graphic> picture;
	std::shared_ptr<TextEdit> vehicleName;

	SheetPanel(std::string_view columns, bool withVehicleName, std::shared_ptr<BitmapFont> font = nullptr)
	{
		name = form->createChild<Label>("", font);
		name->Name = "ITEM_NAME";
		name->Size = {60, 15};
		picture = form->createChild<Graphic>();
		picture->Name = "SELECTED_IMAGE";
		if (withVehicleName)
		{
			vehicleName = form->createChild<TextEdit>("stale", font);
			vehicleName->Name = "TEXT_VEHICLE_NAME";
		}
		for (int row = 1; row <= 10; row++)
			for (char column : columns)
			{
				auto l = form->createChild<Label>("stale", font);
				l->Name = cell(row, column);
				l->Size = {100, 15};
			}
	}
	static std::string cell(int row, char column) { return "LABEL_" + std::to_string(row) + "_" + column; }
	std::shared_ptr<Label> at(int row, char column) const
	{
		return std::dynamic_pointer_cast<Label>(form->findControl(cell(row, column)));
	}
};

} // namespace Vantorel::TestSupport
