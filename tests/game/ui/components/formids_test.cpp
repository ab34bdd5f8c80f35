// The id tables' entries and the guarded callback wiring: a control the form lacks, or has
// of another class, gets no callback and gives empty; one it has gets the callback.
#include "forms/form.h"
#include "forms/label.h"
#include "forms/textbutton.h"
#include "game/ui/components/formids.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

TEST(FormIds, EntriesCheckTheClassAndNameTheirElement)
{
	constexpr FormControlId entries[] = {controlId<TextButton>("BUTTON_OK"), controlId<Label>("TITLE"),
	                                     controlId<Control>("ANY")};
	TextButton button;
	Label label;
	EXPECT_TRUE(entries[0].hasClass(button));
	EXPECT_FALSE(entries[0].hasClass(label));
	EXPECT_STREQ(entries[0].element, "textbutton");
	EXPECT_STREQ(entries[1].element, "label");
	EXPECT_TRUE(entries[2].hasClass(label)) << "every control is a control";
}

TEST(FormIds, ACallbackIsAttachedOnlyToAControlTheFormHas)
{
	TestSupport::LogCapture log;
	auto form = std::make_shared<Form>();
	form->Name = "FORM";
	auto button = form->createChild<TextButton>();
	button->Name = "BUTTON_OK";
	auto label = form->createChild<Label>();
	label->Name = "TITLE";
	int clicks = 0;
	auto count = [&](FormsEvent *) { clicks++; };
	EXPECT_EQ(connectControl<TextButton>(form, "BUTTON_OK", FormEventType::ButtonClick, count), button);
	EXPECT_FALSE(connectControl<TextButton>(form, "BUTTON_GONE", FormEventType::ButtonClick, count));
	EXPECT_FALSE(connectControl<TextButton>(form, "TITLE", FormEventType::ButtonClick, count));
	EXPECT_FALSE(connectControl<TextButton>(nullptr, "BUTTON_OK", FormEventType::ButtonClick, count));
	EXPECT_TRUE(log.containsText("BUTTON_GONE"));
	EXPECT_TRUE(log.containsText("TITLE"));
	FormsEvent e;
	e.forms().EventFlag = FormEventType::ButtonClick;
	button->runCallbacks(&e);
	label->runCallbacks(&e);
	EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace Vantorel
