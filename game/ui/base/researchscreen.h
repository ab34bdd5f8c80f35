#pragma once

#include "game/state/city/facility.h"
#include "game/state/city/research.h"
#include "game/state/shared/agent.h"
#include "game/state/stateobject.h"
#include "game/ui/base/basestage.h"
#include <list>
#include <memory>

namespace Vantorel
{

class Graphic;
class ListBox;
struct AgentInfo;
template <typename Object, typename Info> class ListSync;
struct FormIdTable;

// The ids the research screen takes from its form "researchscreen".
const FormIdTable &researchScreenFormIds();

// The fewest and most items a workshop is set to make, whatever the slider's range.
inline constexpr int MinManufactureQuantity = 1;
inline constexpr int MaxManufactureQuantity = 50;

// How far the lab's project has come, 0 to 1: research by man-hours, manufacture by the
// man-hours of the whole order. A zero divisor (no man-hours, no goal) gives 0; never a value
// that is not finite. An unknown type logs and gives 0.
float labCompletionFraction(const Lab &lab, const ResearchTopic &topic);
// The quantity a slider value asks for, held to MinManufactureQuantity .. MaxManufactureQuantity.
int manufactureQuantityFromSlider(int value);
// Whether the facility is a finished lab or workshop (Chemistry, Physics or Workshop).
bool isFinishedLabFacility(const Facility &facility);
// The kind text (untranslated; "UNKNOWN" for another capacity) and the role of the people who
// work in a facility of the capacity.
struct LabKind
{
	UString text;
	AgentType::Role role;
	bool known;
};
LabKind labKindOf(FacilityType::Capacity capacity);

// The labs and workshops of the current base with their staff, project and progress: people
// are assigned and taken off by a click, projects chosen (ResearchSelect) and cancelled, and a
// workshop's quantity set.
class ResearchScreen : public BaseStage
{
  public:
	// facility: the lab to show (its base becomes current), or empty for the base's last one.
	ResearchScreen(std::shared_ptr<GameState> state, std::shared_ptr<Facility> facility);
	~ResearchScreen() override;

	void begin() override;
	void pause() override {}
	void resume() override;
	void finish() override {}
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;
	bool isTransition() override { return false; }
	void changeBase(std::shared_ptr<Base> newBase) override;

	// Refills what depends on the lab shown, then the progress.
	void setCurrentLabInfo();
	// Refills the project name, the progress bar, the percentage and the quantity controls.
	void updateProgressInfo();
	// Refills one lab list with the facilities, selecting the one shown.
	void populateLabList(const UString &listId, const std::list<std::shared_ptr<Facility>> &labs);

	std::shared_ptr<Facility> getViewFacility() const { return viewFacility; }
	const std::list<std::shared_ptr<Facility>> &getSmallLabs() const { return smallLabs; }
	const std::list<std::shared_ptr<Facility>> &getLargeLabs() const { return largeLabs; }
	// The rows of the staff lists made since the screen was made (a steady frame makes none).
	size_t staffRowsMade() const;

  private:
	StateRef<ResearchTopic> currentTopic;
	std::list<std::shared_ptr<Facility>> smallLabs;
	std::list<std::shared_ptr<Facility>> largeLabs;
	std::shared_ptr<Graphic> magicArrow;
	// Set while the screen itself moves the quantity slider, whose change is then not an order.
	bool settingSlider = false;
	bool agentCallbacksBound = false;
	// The staff lists' rows, kept in step with the lab shown.
	std::unique_ptr<ListSync<Agent, AgentInfo>> unassignedRows;
	std::unique_ptr<ListSync<Agent, AgentInfo>> assignedRows;

	void selectLab(const UString &listId, const UString &otherListId);
	void assignSelectedAgent();
	void removeSelectedAgent();
	void rememberLab();
};

} // namespace Vantorel
