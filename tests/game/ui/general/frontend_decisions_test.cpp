// The start-up and new-game decisions that need no window: video and logo placement, the
// loading icon's turn, the main menu's keys and buttons, the difficulty buttons and the
// starting-base grid's cells.
#include "game/ui/general/difficultymenu.h"
#include "game/ui/general/frontend_geometry.h"
#include "game/ui/general/mainmenu_actions.h"
#include "game/ui/general/startingbasescreen.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

TEST(FrontEndDecisions, AVideoIsScaledToFitAndCentred)
{
	struct Case
	{
		Vec2<int> video, display, size, position;
	};
	const Case cases[] = {
	    // 640 x 480 on 1280 x 720: the height limits, scale 1.5.
	    {{640, 480}, {1280, 720}, {960, 720}, {160, 0}},
	    // Wider than the display's shape: the width limits.
	    {{640, 200}, {640, 480}, {640, 200}, {0, 140}},
	    // The width limits (641 / 320 below 480 / 200); the height is truncated.
	    {{320, 200}, {641, 480}, {641, 400}, {0, 40}},
	};
	for (const auto &c : cases)
	{
		const auto placement = placeVideo(c.video, c.display);
		ASSERT_TRUE(placement.has_value());
		EXPECT_EQ(placement->size, c.size);
		EXPECT_EQ(placement->position, c.position);
	}
}

TEST(FrontEndDecisions, AVideoWithoutWidthOrHeightIsNoVideo)
{
	for (const Vec2<int> size : {Vec2<int>{0, 480}, Vec2<int>{640, 0}, Vec2<int>{0, 0}, Vec2<int>{-4, 8}})
		EXPECT_FALSE(placeVideo(size, {1280, 720}).has_value()) << size.x << "x" << size.y;
}

TEST(FrontEndDecisions, TheLogoFillsAThirdOfTheDisplayCentred)
{
	// 640 x 480 logo on 1280 x 720 with divisor 3: box 426 x 240, scale 0.5.
	auto logo = placeLoadingLogo({640, 480}, {1280, 720}, 3);
	EXPECT_FLOAT_EQ(logo.size.x, 320.0f);
	EXPECT_FLOAT_EQ(logo.size.y, 240.0f);
	EXPECT_FLOAT_EQ(logo.position.x, 480.0f);
	EXPECT_FLOAT_EQ(logo.position.y, 240.0f);
	// A logo without pixels is not drawn; a divisor of 0 counts as 1.
	EXPECT_FLOAT_EQ(placeLoadingLogo({0, 10}, {1280, 720}, 3).size.x, 0.0f);
	EXPECT_FLOAT_EQ(placeLoadingLogo({640, 480}, {640, 480}, 0).size.x, 640.0f);
}

TEST(FrontEndDecisions, TheLoadingIconTurnsAHalfTurnAndALittleMoreEachUpdate)
{
	const float first = nextLoadingAngle(0.0f);
	EXPECT_FLOAT_EQ(first, 3.1915927f);
	EXPECT_NEAR(nextLoadingAngle(first), 6.3831854f - 6.2831855f, 1e-5f);
	// Never a full turn or more.
	float angle = 0.0f;
	for (int i = 0; i < 1000; i++)
	{
		angle = nextLoadingAngle(angle);
		ASSERT_GE(angle, 0.0f);
		ASSERT_LT(angle, 6.2831855f);
	}
}

TEST(FrontEndDecisions, TheMainMenuKeysAndButtons)
{
	EXPECT_EQ(mainMenuKeyAction(27), MainMenuAction::Quit);
	EXPECT_EQ(mainMenuKeyAction('d'), MainMenuAction::DebugMenu);
	EXPECT_EQ(mainMenuKeyAction('D'), MainMenuAction::None);
	EXPECT_EQ(mainMenuKeyAction(13), MainMenuAction::None);
	const std::pair<const char *, MainMenuAction> buttons[] = {
	    {"BUTTON_NEWGAME", MainMenuAction::NewGame}, {"BUTTON_LOADGAME", MainMenuAction::LoadGame},
	    {"BUTTON_CREDITS", MainMenuAction::Credits}, {"BUTTON_DEBUG", MainMenuAction::DebugMenu},
	    {"BUTTON_QUIT", MainMenuAction::Quit},       {"VERSION_LABEL", MainMenuAction::None},
	    {"", MainMenuAction::None},
	};
	for (const auto &[id, action] : buttons)
		EXPECT_EQ(mainMenuButtonAction(id), action) << id;
}

TEST(FrontEndDecisions, DifficultyButtonsGiveZeroToFour)
{
	EXPECT_EQ(difficultyOfButton("BUTTON_DIFFICULTY1"), 0);
	EXPECT_EQ(difficultyOfButton("BUTTON_DIFFICULTY3"), 2);
	EXPECT_EQ(difficultyOfButton("BUTTON_DIFFICULTY5"), 4);
	for (const char *id : {"BUTTON_DIFFICULTY0", "BUTTON_DIFFICULTY6", "BUTTON_DIFFICULTY", "BUTTON_DIFFICULTY11",
	                       "BUTTON_CAMPAIGN_OPTIONS", "button_difficulty1"})
		EXPECT_FALSE(difficultyOfButton(id).has_value()) << id;
}

TEST(FrontEndDecisions, GridCellsAreBoundedToTheEightByEightGrid)
{
	struct Case
	{
		Vec2<int> offset;
		std::optional<Vec2<int>> cell;
	};
	const Case cases[] = {
	    {{0, 0}, Vec2<int>{0, 0}},       {{31, 31}, Vec2<int>{0, 0}}, {{32, 0}, Vec2<int>{1, 0}},
	    {{255, 255}, Vec2<int>{7, 7}},   {{256, 0}, std::nullopt},    {{0, 256}, std::nullopt},
	    {{-1, 10}, std::nullopt},        {{10, -1}, std::nullopt},    {{100, 200}, Vec2<int>{3, 6}},
	};
	for (const auto &c : cases)
		EXPECT_EQ(startingBaseGridCell(c.offset), c.cell) << c.offset.x << "," << c.offset.y;
}

} // namespace
} // namespace Vantorel
