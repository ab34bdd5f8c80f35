#pragma once

namespace Vantorel
{

// What a form event reports. The numbers are compared by screens; 0 and 1 are never raised
// (a text edit treats 0 as "start editing" and 1 as "stop editing" when a screen hands it
// such an event itself).
enum class FormEventType : int
{
	None = 0,
	AnyEvent = 1,
	MouseEnter = 2,
	MouseLeave = 3,
	MouseDown = 4,
	MouseUp = 5,
	MouseMove = 6,
	MouseClick = 7,
	KeyDown = 8,
	KeyPress = 9,
	KeyUp = 10,
	TextInput = 11,
	ToolTipDisplay = 12,
	ButtonClick = 13,
	CheckBoxChange = 14,
	CheckBoxSelected = 15,
	CheckBoxDeSelected = 16,
	TriStateBoxChange = 17,
	TriStateBoxState1Selected = 18,
	TriStateBoxState2Selected = 19,
	TriStateBoxState3Selected = 20,
	ScrollBarChange = 21,
	TextChanged = 22,
	TextEditFinish = 23,
	TextEditCancel = 24,
	ListBoxChangeHover = 25,
	ListBoxChangeSelected = 26,
};

// Placement of content of size c in a span s: 0, s / 2 - c / 2 or s - c.
enum class HorizontalAlignment : int
{
	Left = 0,
	Centre = 1,
	Right = 2,
};

enum class VerticalAlignment : int
{
	Top = 0,
	Centre = 1,
	Bottom = 2,
};

// How a Graphic fits its image into its rectangle.
enum class ImagePlacement : int
{
	Stretch = 0,
	Fit = 1,
	Tile = 2,
};

// The direction in which list items follow each other or scroll.
enum class Orientation : int
{
	Vertical = 0,
	Horizontal = 1,
};

} // namespace Vantorel
