// The battle tile view without a window: the cycled tactical palettes, the view level, the
// previews kept or dropped with the selected tile, the voxel view keys, the hidden screen's
// progress image, and the draw calls of both view modes on the small unit battle through a
// recording renderer and probe tile objects.
#include "framework/data.h"
#include "framework/event.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlecommonlists.h"
#include "game/state/battle/battlehazard.h"
#include "game/state/tilemap/tileobject_battlehazard.h"
#include "game/state/shared/damage.h"
#include "game/state/battle/battleunit.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/ui/tileview/battletileview.h"
#include "support/battleunit_world.h"
#include "support/config.h"
#include "support/form_recording_renderer.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <SDL_keycode.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace Vantorel
{
namespace
{
using Rec = TestSupport::FormRecordingRenderer;

// One draw of a probe object.
struct DrawRecord
{
	std::string name;
	Vec2<float> at;
	TileViewMode mode;
	bool visible;
	// Level relative to the viewed one: the object's tile z minus (battleViewZLevel - 1). With the
	// view on level 2, an object at z 0 is recorded with -1, at z 1 with 0 and at z 2 with 1.
	int level;
	bool friendly;
	bool hostile;
};

// A tile object that records how the view draws it; with a unit it answers for that unit.
class Probe : public TileObject, public BattleUnitTileFacts
{
  public:
	// The log is held by reference, so the vector handed in must outlive any draw of the probe.
	// The position is fixed here: moving the unit later does not move its probe, which lets a test
	// give a unit and its tile object different heights.
	Probe(TileMap &map, Type type, std::string name, std::vector<DrawRecord> &log, Vec3<float> position,
	      sp<BattleUnit> unit = nullptr)
	    : TileObject(map, type, {0.2f, 0.2f, 0.2f}), name(std::move(name)), log(log), position(position), unit(unit)
	{
	}
	// Records the arguments and leaves the renderer alone, so a probe adds nothing to the recorded
	// draw calls. Checks on images and checks on probes therefore never mix.
	void draw(Renderer &, TileTransform &, Vec2<float> at, TileViewMode mode, bool visible, int level, bool friendly,
	          bool hostile) override
	{
		log.push_back({name, at, mode, visible, level, friendly, hostile});
	}
	Vec3<float> getPosition() const override { return position; }
	sp<BattleUnit> getUnit() const override { return unit.lock(); }
	// A probe without a unit, or whose unit is gone, answers false, since the expired pointer
	// locks to null.
	bool isConscious() const override { return unit.lock() && unit.lock()->isConscious(); }
	bool isStatic() const override { return true; }
	bool isLarge() const override { return false; }
	bool occupies(Vec3<int> p) const override { return Vec3<int>{position} == p; }

	std::string name;
	std::vector<DrawRecord> &log;
	Vec3<float> position;
	// Weak because the unit owns its probe through tileObject; a shared pointer here would close a
	// cycle and neither would be freed.
	std::weak_ptr<BattleUnit> unit;
};

Vec2<float> V(float x, float y) { return {x, y}; }

// Tile {4, 4, 0} gives {4.5, 4.5, 0.5}. Probes are placed here, while tileAt() converts the bare
// tile coordinates without the half-tile shift, so the two give different screen positions.
Vec3<float> middle(Vec3<int> t) { return Vec3<float>{t} + Vec3<float>{0.5f, 0.5f, 0.5f}; }

// Shared stage for the view tests. SetUp builds a view over a small battle and swaps its pictures
// for named ones; a test then places probes or units, changes the view or the battle, and calls
// frame(). That leaves two records of the same frame: draws for tile objects and rec for renderer
// calls, the latter read by name through images(), drew() and whereDrawn().
class BattleTileViewTest : public ::testing::Test
{
  protected:
	TestSupport::BattleUnitWorld world;
	std::vector<DrawRecord> draws;
	std::vector<sp<Probe>> probes;
	// Keyed by address and owning nothing: the images stay alive through the view's fields. A
	// picture that was never entered here is reported as "?".
	std::map<const Image *, std::string> names;
	std::unique_ptr<BattleTileView> view;
	Rec rec;

	void SetUp() override
	{
		world.battle->battleViewZLevel = 1;
		// One flag per tile of the 10 x 10 map with 3 levels, 300 in all. Everything starts out
		// seen, so a test about hidden tiles has to clear the flags itself.
		world.battle->visibleTiles[world.us].assign(static_cast<size_t>(10 * 10 * 3), true);
		world.setHostile(true);
		// The third tile size, 40, is the divisor that turns a pixel height into tile levels in
		// the marker tests. The view starts centred on {5, 5, 1} with a 640 x 480 screen.
		view = std::make_unique<BattleTileView>(*world.map, Vec3<int>{48, 24, 40}, Vec2<int>{8, 8},
		                                        TileViewMode::Isometric, Vec3<float>{5, 5, 1}, world.state,
		                                        Vec2<int>{640, 480});
		// Has to follow the construction of the view, because it overwrites the view's own image
		// fields. A test that builds a second view gets that view's own pictures, not these.
		nameImages();
	}
	void TearDown() override
	{
		// Runs before the fixture's members are destroyed, so the map and the draw log still exist
		// while the probes leave the map.
		for (auto &p : probes)
			p->removeFromMap();
	}

	sp<Image> image(const std::string &name)
	{
		// All named images are 4 x 2 unless made otherwise, so a centred one is drawn at its
		// centre minus (2, 1). The position checks below rely on that half size.
		auto i = std::make_shared<RGBImage>(Vec2<unsigned>{4, 2});
		names[i.get()] = name;
		return i;
	}
	// Every image the view draws gets a name the draw calls are checked by.
	void nameImages()
	{
		auto &v = *view;
		v.cursorBackNormal = image("backNormal");
		v.cursorFrontNormal = image("frontNormal");
		v.cursorBackUnit = image("backUnit");
		v.cursorFrontUnit = image("frontUnit");
		v.cursorBackHostile = image("backHostile");
		v.cursorFrontHostile = image("frontHostile");
		v.cursorBackBelow = image("backBelow");
		v.cursorFrontBelow = image("frontBelow");
		// Emptied before filling, since push_back would otherwise append behind entries already
		// there and image i would no longer sit at index i.
		v.squadIconsActive.clear();
		v.squadIconsInactive.clear();
		for (int i = 0; i < 7; i++)
		{
			v.squadIconsActive.push_back(image("squadActive" + std::to_string(i)));
			v.squadIconsInactive.push_back(image("squadInactive" + std::to_string(i)));
		}
		// These sixteen stay the view's own images and merely receive names, so the view must
		// already have made them.
		for (int i = 0; i < 16; i++)
			names[v.healthBarImages[static_cast<size_t>(i)].get()] = "health" + std::to_string(i);
		for (int b = 0; b < 3; b++)
			v.behaviourModeIcons[b] = image("behaviour" + std::to_string(b));
		v.movementModeIcon = image("movement");
		v.fatalWoundIcon = image("wound");
		v.healingIcons = {image("healing0"), image("healing1")};
		v.moraleIcons = {image("morale0"), image("morale1")};
		// Indexed by the number behind the status, with two pictures for each. The tests use this
		// numbering: Control shows as psi0 and Panic as psi2.
		for (int s = 0; s < 5; s++)
			v.psiIcons[static_cast<PsiStatus>(s)] = {image("psi" + std::to_string(s) + "a"),
			                                          image("psi" + std::to_string(s) + "b")};
		v.targetIcons.clear();
		v.waypointImages.clear();
		v.waypointDarkImages.clear();
		for (int i = 0; i < 5; i++)
		{
			v.targetIcons.push_back(image("target" + std::to_string(i)));
			v.waypointImages.push_back(image("waypoint" + std::to_string(i)));
			v.waypointDarkImages.push_back(image("dark" + std::to_string(i)));
		}
		v.numberImages.clear();
		for (int i = 0; i < 256; i++)
		{
			// One-digit numbers are 6 wide and the others 12, all 8 high. The label layout checks
			// compute with these widths: "n9" is centred by (3, 4), and "12/42" is 12 + 4 + 12 =
			// 28 wide.
			auto n = std::make_shared<RGBImage>(Vec2<unsigned>{static_cast<unsigned>(i < 10 ? 6 : 12), 8});
			names[n.get()] = "n" + std::to_string(i);
			v.numberImages.push_back(n);
		}
		auto slash = std::make_shared<RGBImage>(Vec2<unsigned>{4, 8});
		names[slash.get()] = "slash";
		v.slashImage = slash;
		v.tooFarText = image("tooFar");
		v.blockedText = image("blocked");
		v.outOfRangeText = image("outOfRange");
		v.noArcOfThrowText = image("noArc");
		v.strategyTargetImage = image("stratTarget");
		v.strategyTargetOtherLevelImage = image("stratTargetOther");
		v.selectionSmallImage = image("selectSmall");
		v.selectionLargeImage = image("selectLarge");
	}

	sp<Probe> probe(TileObject::Type type, const std::string &name, Vec3<float> position, sp<BattleUnit> unit = nullptr)
	{
		auto p = std::make_shared<Probe>(*world.map, type, name, draws, position, unit);
		p->setPosition(position);
		// Kept so that TearDown can take the probe off the map again; an object put on the map by
		// other means must be removed by its test.
		probes.push_back(p);
		return p;
	}
	// A unit whose tile object is a probe at its tile's middle.
	sp<BattleUnit> unitProbe(Vec3<int> tile, StateRef<Organisation> owner, const std::string &name)
	{
		auto u = world.addUnit(tile, owner);
		// The tile object made by addUnit has to leave the map first, otherwise it would stay
		// there beside the probe that replaces it.
		u->tileObject->removeFromMap();
		u->tileObject = probe(TileObject::Type::Unit, name, middle(tile), u);
		return u;
	}
	// The names of the images drawn, in order, and where.
	std::vector<std::pair<std::string, Vec2<float>>> images() const
	{
		std::vector<std::pair<std::string, Vec2<float>>> out;
		for (const auto &c : rec.calls)
			if (c.kind == Rec::Kind::Draw)
			{
				// Looks the picture up by address. The list keeps the order of the calls, which
				// the cursor label test needs to tell what was drawn after the cursor.
				auto it = names.find(c.image.get());
				out.emplace_back(it == names.end() ? "?" : it->second, c.position);
			}
		return out;
	}
	bool drew(const std::string &name) const
	{
		for (const auto &[n, at] : images())
			if (n == name)
				return true;
		return false;
	}
	// Returns the position of the first draw of that name, even if the image is drawn several
	// times. A missing image is recorded as a failure without stopping the test, and the {-1, -1}
	// handed back just lets the caller's comparison run.
	Vec2<float> whereDrawn(const std::string &name) const
	{
		for (const auto &[n, at] : images())
			if (n == name)
				return at;
		ADD_FAILURE() << name << " was not drawn";
		return {-1, -1};
	}
	std::vector<std::string> probeNames() const
	{
		std::vector<std::string> out;
		for (const auto &d : draws)
			out.push_back(d.name);
		return out;
	}
	// Clears both records first, so each check sees a single frame. The view itself is not reset:
	// its frame counters, blink phase and cooldowns run on from one call to the next.
	void frame()
	{
		rec.reset();
		draws.clear();
		view->renderBattle(rec);
	}
	Vec2<float> tileAt(Vec3<int> t) const { return Vec2<float>{view->tileToOffsetScreenCoords(t)}; }
};

using BattleTileViewState = BattleTileViewTest;

TEST(BattleTileViewPalettes, CycledCopiesCycleEntry251ToTheBlueRamp)
{
	// A single colour throughout makes any rewritten entry stand out. Entry 250, just before the
	// cycled range, must keep it.
	auto source = std::make_shared<Palette>(256, Colour(10, 20, 30, 255));
	struct Case
	{
		int step;
		Colour c251, c252, c255;
	};
	// The bright channels follow 95 + 10 * step, and the blue of entry 251 follows 159 - 2 * step.
	// Step 8 gives 95 + 80 = 175 and 159 - 16 = 143; step 15 gives 245 and 129.
	for (const Case &c : {Case{0, {0, 95, 159, 255}, {95, 95, 0, 255}, {0, 95, 95, 255}},
	                      Case{15, {0, 245, 129, 255}, {245, 245, 0, 255}, {0, 245, 245, 255}},
	                      Case{8, {0, 175, 143, 255}, {175, 175, 0, 255}, {0, 175, 175, 255}}})
	{
		auto p = makeBattleCyclePalette(source.get(), c.step);
		ASSERT_EQ(p->colours.size(), 256u);
		EXPECT_EQ(p->colours[250], Colour(10, 20, 30, 255)) << c.step;
		EXPECT_EQ(p->colours[251], c.c251) << c.step;
		EXPECT_EQ(p->colours[252], c.c252) << c.step;
		EXPECT_EQ(p->colours[255], c.c255) << c.step;
	}
}

TEST_F(BattleTileViewState, ThePaletteIndexRunsUpToFifteenAndBackOneStepPerUpdate)
{
	ASSERT_EQ(view->cyclePalettes.size(), 16u);
	EXPECT_EQ(view->colourCycleIndex, 0);
	std::vector<int> seen;
	for (int i = 0; i < 40; i++)
	{
		view->update();
		seen.push_back(view->colourCycleIndex);
		EXPECT_EQ(view->currentPalette(), view->cyclePalettes[static_cast<size_t>(view->colourCycleIndex)]);
	}
	// Both ends appear once per turn, so a full swing takes 30 updates: the 15th reaches 15, the
	// 30th is back at 0, and the 40th stands at 10 on the next way up.
	const std::vector<int> expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 13, 12, 11, 10,
	                                9, 8, 7, 6, 5, 4, 3, 2, 1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10};
	EXPECT_EQ(seen, expected);
}

TEST_F(BattleTileViewState, SetZLevelClampsToTheMapsLevelsAndMovesTheCentre)
{
	ASSERT_EQ(view->maxZDraw, 3);
	struct Case
	{
		int requested, kept;
	};
	// View levels count from 1 while tile z counts from 0, so the centre's z is the kept level
	// minus one. Asking for 1000 on this three-level map keeps 3 and centres on z 2.
	for (const Case &c : {Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 3}, Case{1000, 3}})
	{
		view->setZLevel(c.requested);
		EXPECT_EQ(view->getZLevel(), c.kept) << c.requested;
		EXPECT_EQ(world.battle->battleViewZLevel, c.kept) << c.requested;
		EXPECT_FLOAT_EQ(view->getScreenCenterTile().z, static_cast<float>(c.kept - 1)) << c.requested;
		EXPECT_FLOAT_EQ(view->getScreenCenterTile().x, 5.0f);
	}
	// The two-component form replaces x and y and leaves the level alone. The z of 2 comes from
	// the last case above, which ended on level 3.
	view->setScreenCenterTile(V(3, 4));
	EXPECT_EQ(view->getScreenCenterTile(), (Vec3<float>{3, 4, 2}));
}

TEST_F(BattleTileViewState, TheSelectedTileKeepsOrDropsTheWaitingPreviews)
{
	// Fills both previews with recognisable values and sets how many frames each still waits. The
	// wait decides their fate when the selected tile changes: above zero they are reset to cost -1
	// and an empty path, at zero they survive.
	auto arm = [&](int pathWait, int attackWait) {
		view->pathPreview = {{1, 1, 0}, {2, 2, 0}};
		view->pathPreviewCost = 12;
		view->pathPreviewWaitFrames = pathWait;
		view->attackCost = 7;
		view->attackCostWaitFrames = attackWait;
	};
	view->setSelectedTilePosition({3, 3, 0});
	// Armed after the tile was selected, because that first selection could itself count as a
	// change and wipe the values.
	arm(5, 5);
	view->setSelectedTilePosition({3, 3, 0});
	EXPECT_EQ(view->pathPreviewCost, 12) << "the same tile keeps both previews";
	EXPECT_EQ(view->pathPreview.size(), 2u);
	EXPECT_EQ(view->attackCost, 7);
	EXPECT_EQ(view->attackCostWaitFrames, 5);

	view->setSelectedTilePosition({4, 3, 0});
	EXPECT_EQ(view->pathPreviewCost, -1);
	EXPECT_TRUE(view->pathPreview.empty());
	EXPECT_EQ(view->pathPreviewWaitFrames, 0);
	EXPECT_EQ(view->attackCost, -1);
	EXPECT_EQ(view->attackCostWaitFrames, 0);

	arm(0, 0);
	view->setSelectedTilePosition({5, 3, 0});
	EXPECT_EQ(view->pathPreviewCost, 12) << "previews that wait for nothing stay";
	EXPECT_EQ(view->attackCost, 7);

	// A position off the map is clamped first; the clamped tile is the one compared.
	view->setSelectedTilePosition({50, 3, 0});
	// The map is 10 tiles wide, so x 50 becomes 9, the last valid index.
	EXPECT_EQ(view->getSelectedTilePosition(), (Vec3<int>{9, 3, 0}));
}

TEST_F(BattleTileViewState, VoxelViewKeysWriteTheImageOnlyInDebugKeyMode)
{
	TestSupport::TempDir dir;
	const auto previous = std::filesystem::current_path();
	// The view is expected to write a bare file name, so the working directory moves into the
	// temporary one. It belongs to the whole process and is put back at the end for the tests that
	// follow.
	std::filesystem::current_path(dir.path());
	std::unique_ptr<Data> data(Data::createData({UString(dir.path().string())}));
	// A smaller screen keeps the casts few.
	view = std::make_unique<BattleTileView>(*world.map, Vec3<int>{48, 24, 40}, Vec2<int>{8, 8},
	                                        TileViewMode::Isometric, Vec3<float>{5, 5, 1}, world.state,
	                                        Vec2<int>{96, 64});
	view->imageWriter = data.get();
	const auto file = dir.path() / "tileviewvoxels.png";
	struct Case
	{
		SDL_Keycode key;
		const char *message;
	};
	for (const Case &c : {Case{SDLK_F6, "Writing voxel view to tileviewvoxels.png"},
	                      Case{SDLK_F7, "Writing voxel view (fast) to tileviewvoxels.png"},
	                      Case{SDLK_F8, "Writing voxel view to tileviewvoxels.png"},
	                      Case{SDLK_F9, "Writing voxel view (fast) to tileviewvoxels.png"}})
	{
		// A fresh capture per key, so that a message from an earlier case cannot satisfy or spoil
		// this one. The same event is sent twice, first with the debug flag off and then on, which
		// leaves the flag as the sole difference.
		TestSupport::LogCapture log;
		KeyboardEvent e(EventType::KeyDown);
		e.keyboard().keyCode = c.key;
		view->debugHotkeys = false;
		view->eventOccurred(&e);
		EXPECT_FALSE(std::filesystem::exists(file)) << c.key << ": debug key mode is off";
		EXPECT_FALSE(log.containsText("Writing voxel view"));
		view->debugHotkeys = true;
		view->eventOccurred(&e);
		EXPECT_TRUE(log.contains(LogLevel::Info, c.message)) << c.key;
		EXPECT_TRUE(std::filesystem::exists(file)) << c.key;
		// The next case begins by checking that no file exists, so this one has to go.
		std::filesystem::remove(file);
	}
	std::filesystem::current_path(previous);
}

TEST_F(BattleTileViewState, TheVoxelViewShowsTheGroundUnderThePointer)
{
	// The world's map holds no voxels: nothing is hit and the picture stays transparent.
	auto empty = view->dumpVoxelView({-20, -20}, {20, 20}, 1.0f, false, false);
	// The size is the difference of the corners, 20 - (-20) = 40 each way. Asserted rather than
	// expected because the loop below indexes 40 * 40 pixels.
	ASSERT_EQ(empty->size, (Vec2<unsigned>{40, 40}));
	for (unsigned i = 0; i < 40 * 40; i++)
		ASSERT_EQ(empty->data[i].a, 0);
	// A huge rectangle is cut to the named limit rather than allocated.
	auto huge = view->dumpVoxelView({0, 0}, {1 << 20, 1}, 1.0f, true, true);
	EXPECT_EQ(huge->size.x, static_cast<unsigned>(TileView::MaxVoxelViewSize));
}

TEST(BattleTileViewHidden, TheProgressImageIsFramedAndFilledToTheSpentShare)
{
	struct Case
	{
		int left, total, width;
	};
	// The filled width is 321 minus left * 321 / total in whole numbers. For 50 of 100 that is
	// 16050 / 100 = 160, so 161; for 25 it is 321 - 80 = 241. A total of zero or less gives an
	// empty bar, more left than the total also gives 0, and a negative rest gives the full 321.
	for (const Case &c : {Case{0, 0, 0}, Case{10, 0, 0}, Case{100, 100, 0}, Case{0, 100, 321}, Case{50, 100, 161},
	                      Case{25, 100, 241}, Case{200, 100, 0}, Case{-5, 100, 321}, Case{5, -100, 0}})
	{
		auto image = makeHiddenProgressImage(c.left, c.total);
		ASSERT_EQ(image->size, (Vec2<unsigned>{321, 33}));
		auto at = [&](unsigned x, unsigned y) { return image->data[y * 321 + x]; };
		const Colour grey(142, 142, 142, 255), clear(0, 0, 0, 0);
		for (unsigned x = 0; x < 321; x++)
		{
			EXPECT_EQ(at(x, 0), grey);
			EXPECT_EQ(at(x, 32), grey);
		}
		for (unsigned y = 0; y < 33; y++)
		{
			EXPECT_EQ(at(0, y), grey);
			EXPECT_EQ(at(320, y), grey);
		}
		// The width is counted from the left edge and includes the frame column, so 161 fills x 1
		// to 160. Rows 1, 16 and 31 sample the top, middle and bottom of the inside, and the
		// frame's own columns are left out.
		for (unsigned x = 1; x < 320; x++)
			for (unsigned y : {1u, 16u, 31u})
				ASSERT_EQ(at(x, y), static_cast<int>(x) < c.width ? grey : clear)
				    << "left " << c.left << " of " << c.total << " at " << x << "," << y;
	}
}

TEST_F(BattleTileViewState, HiddenProgressCountsTheActiveSidesUnitsThatCanAct)
{
	// The tests switch this on the agent type, not on a unit. With the type at None further down,
	// the same two units stop counting.
	world.state.agent_types["AGENTTYPE_HUMAN"]->aiType = AIType::Loner;
	auto a = world.addUnit({1, 1, 0}, world.us, 60);
	auto b = world.addUnit({2, 1, 0}, world.us, 40);
	world.addUnit({3, 1, 0}, world.them, 60);
	// (60 − 8) + (40 − 8) = 84 in all; 30 − 8 = 22 and (8 − 8 = 0, not counted) left.
	a->agent->modified_stats.time_units = 30;
	b->agent->modified_stats.time_units = 8;
	view->updateHiddenProgress();
	ASSERT_TRUE(view->hiddenProgressImage);
	// 22 * 321 / 84 is 84 in whole numbers, so the bar ends at 237: column 236 is filled and 237
	// is clear.
	const int width = 321 - 22 * 321 / 84;
	// Fetches the image through the view on each call, so after the second update it reads the new
	// picture and not the first one.
	auto at = [&](int x, int y) { return view->hiddenProgressImage->data[y * 321 + x]; };
	EXPECT_EQ(at(width - 1, 10), HiddenProgressColour);
	EXPECT_EQ(at(width, 10), Colour(0, 0, 0, 0));

	// No unit of the active side can act: an empty bar, still framed.
	world.state.agent_types["AGENTTYPE_HUMAN"]->aiType = AIType::None;
	view->updateHiddenProgress();
	EXPECT_EQ(at(1, 10), Colour(0, 0, 0, 0));
	EXPECT_EQ(at(0, 10), HiddenProgressColour);
}

TEST_F(BattleTileViewState, TheHiddenScreenDrawsNoMapAndRefreshesItsProgressEveryEleventhFrame)
{
	probe(TileObject::Type::Ground, "ground", middle({5, 5, 0}));
	view->hideDisplay = true;
	std::vector<int> refreshed;
	for (int f = 1; f <= 23; f++)
	{
		// Dropped before each frame, so an image found afterwards was made in that very frame.
		// Over 23 frames this must happen twice, at 11 and 22.
		view->hiddenProgressImage.reset();
		frame();
		if (view->hiddenProgressImage)
			refreshed.push_back(f);
		EXPECT_TRUE(draws.empty());
	}
	EXPECT_EQ(refreshed, (std::vector<int>{11, 22}));
	EXPECT_EQ(rec.count(Rec::Kind::Clear), 1u);
}

TEST(BattleTileViewLevels, LayerModesChooseTheLevelRange)
{
	struct Case
	{
		int mode, level;
		Vec2<int> range;
	};
	// Ranges are half open and count tile z, with the level counted from 1. At level 2 of 5, mode
	// 0 gives z 0 and 1, mode 1 all five, and mode 2 just z 1. Modes outside 0 to 2 behave like
	// mode 1.
	for (const Case &c : {Case{0, 2, {0, 2}}, Case{1, 2, {0, 5}}, Case{2, 2, {1, 2}}, Case{2, 1, {0, 1}},
	                      Case{7, 3, {0, 5}}, Case{-1, 3, {0, 5}}})
		EXPECT_EQ(battleLayerRange(c.mode, c.level, 5), c.range) << c.mode << " " << c.level;
	for (auto [in, out] : std::vector<std::pair<int, int>>{{0, 1}, {-3, 1}, {2, 2}, {5, 5}, {6, 5}})
		EXPECT_EQ(clampBattleZLevel(in, 5), out) << in;
}

using BattleTileViewRender = BattleTileViewTest;

TEST_F(BattleTileViewRender, EachLayerModeDrawsItsLevelsAndTheLevelAboveOnlyWhatFallsOrStandsBelow)
{
	for (int z = 0; z < 3; z++)
		probe(TileObject::Type::Ground, "ground" + std::to_string(z), middle({4, 4, z}));
	probe(TileObject::Type::Projectile, "shot2", middle({6, 4, 2}));
	// A unit drawn from level 2 whose feet are below it.
	auto u = unitProbe({6, 6, 2}, world.us, "unitBelow");
	// Moves the unit alone; its probe stays in the tile at z 2. The view therefore finds the
	// object one level above the viewed ones while the unit's own height, 1.9, lies below that
	// level.
	u->position = {6.5f, 6.5f, 1.9f};
	world.battle->battleViewZLevel = 2;
	struct Case
	{
		int mode;
		std::vector<std::string> drawn;
		std::vector<int> levels;
	};
	// The levels run parallel to the names in the order written here. That is why a copy of the
	// names is sorted for the comparison and the original is searched for the index: sorting it in
	// place would pair names with wrong levels.
	for (const Case &c : {Case{0, {"ground0", "ground1", "shot2", "unitBelow"}, {-1, 0, 1, 1}},
	                      Case{1, {"ground0", "ground1", "ground2", "shot2", "unitBelow"}, {-1, 0, 1, 1, 1}},
	                      Case{2, {"ground1", "shot2", "unitBelow"}, {0, 1, 1}}})
	{
		view->setLayerDrawingMode(c.mode);
		frame();
		auto got = probeNames();
		std::sort(got.begin(), got.end());
		auto want = c.drawn;
		std::sort(want.begin(), want.end());
		EXPECT_EQ(got, want) << "mode " << c.mode;
		for (const auto &d : draws)
		{
			const auto it = std::find(c.drawn.begin(), c.drawn.end(), d.name);
			if (it != c.drawn.end())
				EXPECT_EQ(d.level, c.levels[static_cast<size_t>(it - c.drawn.begin())]) << d.name << " mode " << c.mode;
			EXPECT_EQ(d.mode, TileViewMode::Isometric);
		}
	}
	// Objects are drawn at the screen position of their position.
	view->setLayerDrawingMode(1);
	frame();
	for (const auto &d : draws)
		if (d.name == "ground0")
			EXPECT_EQ(d.at, Vec2<float>{view->getScreenOffset()} + view->tileToScreenCoords(middle({4, 4, 0})));
}

TEST_F(BattleTileViewRender, HiddenTilesAndUnseenUnitsDrawUnseenUnlessTheMapIsRevealed)
{
	// A reference into the battle's state, so clearing it hides the tiles from the view directly.
	// The player's own unit must still be drawn as visible on a hidden tile.
	auto &tiles = world.battle->visibleTiles[world.us];
	tiles.assign(tiles.size(), false);
	probe(TileObject::Type::Ground, "ground", middle({2, 2, 0}));
	unitProbe({3, 3, 0}, world.them, "enemy");
	unitProbe({4, 3, 0}, world.us, "own");
	frame();
	std::map<std::string, DrawRecord> by;
	for (const auto &d : draws)
		by.emplace(d.name, d);
	ASSERT_EQ(by.size(), 3u);
	EXPECT_FALSE(by.at("ground").visible);
	EXPECT_FALSE(by.at("enemy").visible);
	EXPECT_TRUE(by.at("enemy").hostile);
	EXPECT_FALSE(by.at("enemy").friendly);
	EXPECT_TRUE(by.at("own").visible);
	EXPECT_TRUE(by.at("own").friendly);
	EXPECT_FALSE(by.at("own").hostile);
	view->revealWholeMap = true;
	frame();
	for (const auto &d : draws)
		EXPECT_TRUE(d.visible) << d.name;
}

TEST_F(BattleTileViewRender, TheCursorShowsWhatStandsOnTheSelectedTile)
{
	auto enemy = unitProbe({3, 3, 0}, world.them, "enemy");
	auto own = unitProbe({5, 3, 0}, world.us, "own");
	world.battle->battleViewZLevel = 2;
	view->setLayerDrawingMode(1);
	struct Case
	{
		Vec3<int> selected;
		bool enemySeen;
		std::string back, front;
	};
	// An enemy changes the cursor when it is among the player's visible units; seeing its tile is
	// not enough. The second case keeps the enemy in place but unseen, and the cursor must look
	// the same as on an empty tile.
	for (const Case &c : {Case{{3, 3, 0}, true, "backHostile", "frontHostile"},
	                      Case{{3, 3, 0}, false, "backNormal", "frontNormal"},
	                      Case{{5, 3, 0}, false, "backUnit", "frontUnit"},
	                      Case{{7, 3, 0}, false, "backNormal", "frontNormal"}})
	{
		if (c.enemySeen)
			world.battle->visibleUnits[world.us].insert(StateRef<BattleUnit>(&world.state, enemy->id));
		else
			world.battle->visibleUnits[world.us].clear();
		view->setSelectedTilePosition(c.selected);
		frame();
		EXPECT_EQ(whereDrawn(c.back), tileAt(c.selected) - V(23, 42)) << c.back;
		EXPECT_EQ(whereDrawn(c.front), tileAt(c.selected) - V(23, 42)) << c.front;
		// The selected tile is at z 0 here, so there is no lower level to mark, although the view
		// stands on level 2.
		EXPECT_FALSE(drew("backBelow"));
	}
	// On a level above the ground the levels below show the "below" cursor.
	view->setSelectedTilePosition({7, 3, 1});
	frame();
	EXPECT_EQ(whereDrawn("backBelow"), tileAt({7, 3, 0}) - V(23, 42));
	EXPECT_EQ(whereDrawn("frontBelow"), tileAt({7, 3, 0}) - V(23, 42));
	EXPECT_EQ(whereDrawn("backNormal"), tileAt({7, 3, 1}) - V(23, 42));
	(void)own;
}

TEST_F(BattleTileViewRender, TheCursorLabelShowsTheAttackCostOrThePathCost)
{
	auto unit = unitProbe({2, 2, 0}, world.us, "own");
	unit->agent->modified_stats.time_units = 42;
	view->selectedUnit = StateRef<BattleUnit>(&world.state, unit->id);
	view->setSelectedTilePosition({6, 6, 0});
	const Vec2<float> centre = tileAt({6, 6, 0}) + V(2, -53);
	struct Case
	{
		int attack, path;
		std::vector<std::string> label;
		Vec2<float> half = {2, 1};
	};
	// The attack cost is looked at first: -4 shows nothing even with a path cost of 9, -3 and -2
	// show their texts, and -1 hands over to the path cost. There -3 means blocked, -2 too far, -1
	// nothing, and a cost from 0 up is shown as a number.
	for (const Case &c : {Case{-4, 9, {}}, Case{-3, -1, {"noArc"}}, Case{-2, 9, {"outOfRange"}},
	                      Case{-1, -3, {"blocked"}}, Case{-1, -2, {"tooFar"}}, Case{-1, 9, {"n9"}, {3, 4}},
	                      Case{-1, 300, {"?"}}, Case{-1, -1, {}}})
	{
		view->attackCost = c.attack;
		view->pathPreviewCost = c.path;
		frame();
		std::vector<std::string> label;
		bool front = false;
		// Whatever is drawn after the front cursor counts as the label. The flag is set after the
		// push, so the cursor itself stays out of the list.
		for (const auto &[n, at] : images())
		{
			if (front)
				label.push_back(n);
			front = front || n == "frontNormal";
		}
		EXPECT_TRUE(front) << "the cursor is drawn for attack cost " << c.attack;
		if (c.path == 300)
		{
			// Beyond the cached numbers: made on demand, and without the font it is empty.
			EXPECT_TRUE(label.empty());
			continue;
		}
		EXPECT_EQ(label, c.label) << c.attack << " " << c.path;
		if (!c.label.empty())
			EXPECT_EQ(whereDrawn(c.label[0]), centre - c.half);
	}
	// A cost: "12" (12 wide), "/" (4), "42" (12) laid out around the centre.
	view->attackCost = 12;
	frame();
	// Half of the 28 pixel width is 14. The cost starts at -14 from the centre, the slash 12
	// further at -2, and the time units 4 further at +2, ending at +14.
	const float W = (4 + 12 + 12) / 2, H = 4;
	EXPECT_EQ(whereDrawn("n12"), centre - V(W, H));
	EXPECT_EQ(whereDrawn("slash"), centre - V(W - 12, H));
	EXPECT_EQ(whereDrawn("n42"), centre - V(W - 16, H));
	// Without the selected unit the cost is shown against 0 and the fault is logged.
	TestSupport::LogCapture log;
	view->selectedUnit.clear();
	frame();
	EXPECT_TRUE(log.contains(LogLevel::Error, "Displaying attack cost without selected unit?!"));
	EXPECT_TRUE(drew("n0"));
}

TEST_F(BattleTileViewRender, SelectedUnitsCarryTheirMarkers)
{
	auto first = unitProbe({2, 2, 0}, world.us, "first");
	auto second = unitProbe({4, 2, 0}, world.us, "second");
	second->squadNumber = 2;
	second->agent->modified_stats.health = 20;
	second->movement_mode = MovementMode::Running;
	// Order matters: the first entry is the one drawn with the active squad picture, the rest get
	// the inactive ones. The picture index is the squad number plus one, with 0 for a unit in no
	// squad, so squad 2 shows picture 3.
	world.battle->battleViewSelectedUnits = {StateRef<BattleUnit>(&world.state, first->id),
	                                         StateRef<BattleUnit>(&world.state, second->id)};
	world.battle->mode = Battle::Mode::TurnBased;
	frame();
	EXPECT_TRUE(drew("squadActive0")) << "the first selected unit, in no squad, shows the squadless image";
	EXPECT_TRUE(drew("squadInactive3")) << "squad 2 of the others";
	EXPECT_TRUE(drew("health15"));
	// The bar index scales to 15: 20 * 15 / 50 = 6, and full health gives 15.
	EXPECT_TRUE(drew("health6")) << "20 of 50 health";
	EXPECT_TRUE(drew("movement")) << "a running unit";
	EXPECT_TRUE(drew("n50")) << "the time units in turns";
	const Vec2<float> M = whereDrawn("squadActive0");
	EXPECT_EQ(whereDrawn("health15"), M + V(6, 2));
	EXPECT_EQ(whereDrawn("behaviour0"), M);
	// (32 - 4) * 1.5 / 40 = 1.05 tile levels above the unit's position. The markers hang from the
	// screen point of that height, shifted by (-13, -14).
	const float raise = (32.0f - 4.0f) * 1.5f / 40.0f;
	EXPECT_EQ(M, Vec2<float>{view->tileToOffsetScreenCoords(first->position + Vec3<float>{0, 0, raise})} +
	                 V(-13, -14));
}

TEST_F(BattleTileViewRender, PsiAndMoraleIconsStackAboveTheHead)
{
	auto u = unitProbe({3, 3, 0}, world.us, "own");
	const float raise = (32.0f - 4.0f) * 1.5f / 40.0f;
	const Vec2<float> A =
	    Vec2<float>{view->tileToOffsetScreenCoords(u->position + Vec3<float>{0, 0, raise})} + V(-7, -1);
	// Only an attacker: its icon at A; the morale icon (also due) 16 above.
	u->psiAttackers["BATTLEUNIT_X"] = PsiStatus::Panic;
	u->moraleState = MoraleState::PanicRun;
	frame();
	EXPECT_EQ(whereDrawn("psi2a"), A);
	EXPECT_EQ(whereDrawn("morale0"), A + V(0, -16));
	EXPECT_FALSE(drew("psi0a"));
	// The unit's own psi work and an attacker: own at A, attacker below it.
	u->moraleState = MoraleState::Normal;
	u->psiStatus = PsiStatus::Control;
	frame();
	EXPECT_EQ(whereDrawn("psi0a"), A);
	EXPECT_EQ(whereDrawn("psi2a"), A + V(0, 16));
	EXPECT_FALSE(drew("morale0"));
}

TEST_F(BattleTileViewRender, PathPreviewsUseTheDarkWaypointsOnlyWithoutPlannedPaths)
{
	// The option is global, so the call without arguments at the end of the test clears it for the
	// tests that follow.
	TestSupport::parseTestOptions({"--Vantorel.NewFeature.DisplayUnitPaths=1"});
	auto u = unitProbe({1, 1, 0}, world.us, "own");
	world.battle->battleViewSelectedUnits = {StateRef<BattleUnit>(&world.state, u->id)};
	view->pathPreview = {{3, 1, 0}, {4, 1, 0}};
	view->pathPreviewCost = 6;
	frame();
	EXPECT_TRUE(drew("dark0"));
	EXPECT_FALSE(drew("waypoint0"));
	// A planned path: its waypoints and target show, the preview does not.
	auto m = std::make_unique<BattleUnitMission>();
	m->type = BattleUnitMission::Type::GotoLocation;
	m->targetLocation = {6, 1, 0};
	m->currentPlannedPath = {{2, 1, 0}, {5, 1, 0}, {6, 1, 0}};
	u->missions.push_back(std::move(m));
	frame();
	EXPECT_FALSE(drew("dark0"));
	int waypoints = 0;
	for (const auto &[n, at] : images())
		waypoints += n == "waypoint0" ? 1 : 0;
	// The planned path has three tiles but gives two waypoint pictures; its last tile is also the
	// target location and carries the target icon. That icon is placed at the tile's resting
	// height instead of its plain z.
	EXPECT_EQ(waypoints, 2);
	EXPECT_EQ(whereDrawn("target0"),
	          Vec2<float>{view->tileToOffsetScreenCoords(Vec3<float>{6, 1, world.map->getTile(Vec3<int>{6, 1, 0})
	                                                                            ->getRestingPosition()
	                                                                            .z})} -
	              V(23, 42));
	TestSupport::parseTestOptions();
}

TEST_F(BattleTileViewRender, StrategyModeDrawsTheMapThenTargetLinesUnitsAndItems)
{
	view->setViewMode(TileViewMode::Strategy);
	world.battle->battleViewZLevel = 1;
	probe(TileObject::Type::Ground, "ground", middle({2, 2, 0}));
	probe(TileObject::Type::Item, "item0", middle({3, 2, 0}));
	probe(TileObject::Type::Item, "item1", middle({3, 2, 1}));
	auto u = unitProbe({1, 1, 0}, world.us, "own");
	unitProbe({4, 4, 2}, world.them, "high");
	world.battle->battleViewSelectedUnits = {StateRef<BattleUnit>(&world.state, u->id)};
	auto m = std::make_unique<BattleUnitMission>();
	m->type = BattleUnitMission::Type::ReachGoal;
	m->targetLocation = {6, 6, 0};
	u->missions.push_back(std::move(m));
	view->setLayerDrawingMode(0);
	frame();
	auto got = probeNames();
	// Four of the five probes: item1 lies at z 1, above the viewed level, and is left out, while
	// the unit "high" at z 2 is drawn all the same. The order between the two units is not fixed,
	// so both are accepted.
	ASSERT_EQ(got.size(), 4u);
	EXPECT_EQ(got[0], "ground") << "the map first";
	EXPECT_EQ(got[3], "item0") << "items of the view level last";
	EXPECT_TRUE((got[1] == "own" && got[2] == "high") || (got[1] == "high" && got[2] == "own"));
	for (const auto &d : draws)
	{
		EXPECT_EQ(d.mode, TileViewMode::Strategy);
		if (d.name == "high")
			EXPECT_EQ(d.level, 2);
	}
	const auto lines = rec.callsInto(rec.getDefaultSurface().get(), Rec::Kind::Line);
	ASSERT_GE(lines.size(), 1u);
	EXPECT_EQ(lines[0].colour, Colour(255, 255, 0, 255));
	EXPECT_EQ(lines[0].position, tileAt({1, 1, 0}) + V(3, 3));
	EXPECT_EQ(whereDrawn("stratTarget"), tileAt({6, 6, 0}) + V(-1, -1));
	// The selection mark blinks: shown in the second half of the 24 frames.
	int shown = 0;
	// Counts over one whole blink cycle, so the result is 12 whatever phase the earlier frame left
	// the counter in.
	for (int f = 0; f < 24; f++)
	{
		frame();
		shown += drew("selectSmall") ? 1 : 0;
	}
	EXPECT_EQ(shown, 12);
	EXPECT_GE(rec.count(Rec::Kind::Rect) + rec.count(Rec::Kind::Line), 2u) << "the viewport box is drawn";

	// Every level shown from the level above: the item below the view level is drawn at once
	// with the map, with its level difference; the item on the view level still comes last.
	view->setLayerDrawingMode(1);
	world.battle->battleViewZLevel = 2;
	frame();
	got = probeNames();
	ASSERT_EQ(got.size(), 5u);
	EXPECT_EQ(got[0], "ground");
	EXPECT_EQ(got[1], "item0") << "drawn with the map of its level";
	EXPECT_EQ(got[4], "item1") << "items of the view level last";
	for (const auto &d : draws)
		if (d.name == "item0")
			EXPECT_EQ(d.level, -1);
}

TEST_F(BattleTileViewRender, TheNearestSeenFireStartsTheBurnSoundForItsLength)
{
	world.battle->common_sample_list = std::make_shared<BattleCommonSampleList>();
	auto burn = std::make_shared<Sample>();
	burn->format.frequency = 22050;
	burn->format.channels = 2;
	// Two seconds at 22050 samples a second: 44100 / 22050 * 60 = 120 frames.
	burn->sampleCount = 22050 * 2;
	world.battle->common_sample_list->burn = burn;
	auto fire = std::make_shared<HazardType>();
	fire->fire = true;
	world.state.hazard_types["HAZARDTYPE_FIRE"] = fire;
	world.state.hazard_types["HAZARDTYPE_SMOKE"] = std::make_shared<HazardType>();
	auto place = [&](const char *type, Vec3<int> tile) {
		auto h = std::make_shared<BattleHazard>();
		h->hazardType = StateRef<HazardType>(&world.state, UString(type));
		h->position = middle(tile);
		world.battle->hazards.insert(h);
		world.map->addObjectToMap(h);
		return h;
	};
	auto far = place("HAZARDTYPE_FIRE", {8, 8, 0});
	// The smoke lies on the tile the view is centred on and the fire further off at {8, 8, 0}, so
	// the nearest hazard is not the one that burns.
	auto smoke = place("HAZARDTYPE_SMOKE", {5, 5, 0});
	frame();
	EXPECT_EQ(world.host.count(burn), 1u);
	// Two seconds of sound at 60 frames a second (two channels do not make it shorter).
	EXPECT_EQ(view->burnSoundCooldown, 120);
	// While the cooldown runs no fire is looked for.
	frame();
	EXPECT_EQ(world.host.count(burn), 1u);
	// A fire on a tile the player does not see makes no sound.
	view->burnSoundCooldown = 0;
	world.battle->visibleTiles[world.us].assign(300, false);
	frame();
	EXPECT_EQ(world.host.count(burn), 1u);
	EXPECT_EQ(view->burnSoundCooldown, 0);
	// These objects were put on the map directly and are not in probes, so TearDown would leave
	// them there.
	for (auto &h : {far, smoke})
		if (h->tileObject)
			h->tileObject->removeFromMap();
}

TEST_F(BattleTileViewRender, OutOfRangeSavedFieldsDrawWithoutFaults)
{
	// What a corrupt or hand-edited save may hold: view levels off the map, squads, modes and
	// statuses past their tables, no health, time units past the cached numbers.
	auto u = unitProbe({3, 3, 0}, world.us, "own");
	world.battle->battleViewSelectedUnits = {StateRef<BattleUnit>(&world.state, u->id),
	                                         StateRef<BattleUnit>(&world.state, UString("BATTLEUNIT_GONE"))};
	world.battle->mode = Battle::Mode::TurnBased;
	struct Case
	{
		int zLevel, squad, behaviour, psi, health, timeUnits, layerMode;
	};
	// The values sit on both sides of each table's end. Squad 5 uses the last of seven pictures
	// and 6 lies past it; behaviour 2 and 3, psi status 4 and 5, and time units 255 and 256 do the
	// same. The last case stays inside these tables but uses level 4 on a three-level map and an
	// unknown layer mode.
	for (const Case &c : {Case{0, -7, 9, 17, 0, 999, 0}, Case{-5, 40, -1, -2, -10, -3, 2}, Case{99, 6, 3, 5, 500, 256, 1},
	                      Case{4, 5, 2, 4, 50, 255, 9}})
	{
		// Written straight into the battle, because setZLevel would clamp the value before the
		// drawing code ever met it.
		world.battle->battleViewZLevel = c.zLevel;
		u->squadNumber = c.squad;
		u->behavior_mode = static_cast<BattleUnit::BehaviorMode>(c.behaviour);
		u->psiStatus = static_cast<PsiStatus>(c.psi);
		u->psiAttackers["X"] = static_cast<PsiStatus>(c.psi);
		u->agent->current_stats.health = c.health;
		u->agent->modified_stats.time_units = c.timeUnits;
		view->setLayerDrawingMode(c.layerMode);
		// Also past the 256 cached numbers, so the label needs a number image that is not in the
		// table.
		view->attackCost = 300;
		view->selectedUnit = StateRef<BattleUnit>(&world.state, u->id);
		for (auto mode : {TileViewMode::Isometric, TileViewMode::Strategy})
		{
			view->setViewMode(mode);
			for (int f = 0; f < 3; f++)
				frame();
		}
		EXPECT_TRUE(rec.count(Rec::Kind::Clear) == 1u) << c.zLevel;
	}
}

TEST_F(BattleTileViewRender, FocusArrowsCircleTheUnitsTheSelectionWatches)
{
	auto own = unitProbe({2, 2, 0}, world.us, "own");
	auto enemy = unitProbe({5, 5, 0}, world.them, "enemy");
	world.battle->visibleUnits[world.us].insert(StateRef<BattleUnit>(&world.state, enemy->id));
	world.battle->battleViewSelectedUnits = {StateRef<BattleUnit>(&world.state, own->id)};
	// The link runs from the watched unit to its watchers: the arrows appear on the enemy because
	// one of the units listed here is selected.
	enemy->focusedByUnits.push_back(StateRef<BattleUnit>(&world.state, own->id));
	world.battle->common_image_list = std::make_shared<BattleCommonImageList>();
	for (int i = 0; i < 4; i++)
		world.battle->common_image_list->focusArrows.push_back(image("arrow" + std::to_string(i)));
	frame();
	// The first frame: a = 1 / 5.
	const Vec2<float> P = Vec2<float>{view->getScreenOffset()} + view->tileToScreenCoords(middle({5, 5, 0}));
	const float a = 0.2f;
	// Each arrow is centred on its corner offset by taking off half its 4 x 2 size, then shifted
	// by the animation step. arrow0 lands at P + (-22.2, -30.2) and arrow3 at P + (19.8, 25.8).
	EXPECT_EQ(whereDrawn("arrow0"), P - V(2, 1) + V(-20, -29) + V(-a, -a));
	EXPECT_EQ(whereDrawn("arrow3"), P - V(2, 1) + V(22, 27) + V(-a, -a));
}

} // namespace
} // namespace Vantorel
