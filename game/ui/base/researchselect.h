#pragma once

#include "framework/stage.h"
#include <map>
#include <memory>

namespace Vantorel
{

class Control;
class Form;
class GameState;
class Image;
class Lab;
class ResearchTopic;
struct FormIdTable;

// The ids the project selection takes from its form "researchselect".
const FormIdTable &researchSelectFormIds();

// Why a click on a topic is refused, in the order the checks run; None accepts it.
enum class TopicRefusal
{
	None = 0,
	Complete = 1,
	TooLarge = 2,
	TooExpensive = 3,
};
// The check of a click: a topic running in some lab is accepted, else a complete one, a large
// one for a small lab and (for a workshop) one costing more than the balance are refused.
TopicRefusal topicRefusal(const ResearchTopic &topic, const Lab &lab, long long balance);

// The choice of a lab's project: the topics of its type the base may work on, the one under the
// pointer described; OK (Escape, Return, keypad Enter) applies the choice and closes.
class ResearchSelect : public Stage
{
  public:
	ResearchSelect(std::shared_ptr<GameState> state, std::shared_ptr<Lab> lab);
	~ResearchSelect() override;

	void begin() override;
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;

	// Rebuilds the rows of the listed topics.
	void populateResearchList();
	// Marks the chosen topic's row.
	void updateRowColours();

	std::shared_ptr<Form> getForm() const { return form; }
	std::shared_ptr<ResearchTopic> getSelectedTopic() const { return selectedTopic; }
	// The row of a topic; empty when it is not listed.
	std::shared_ptr<Control> rowOf(const std::shared_ptr<ResearchTopic> &topic) const;

  private:
	std::shared_ptr<Form> form;
	std::shared_ptr<Lab> lab;
	std::shared_ptr<GameState> state;
	std::shared_ptr<ResearchTopic> selectedTopic;
	std::shared_ptr<Image> progressBarImage;
	std::map<std::shared_ptr<ResearchTopic>, std::shared_ptr<Control>> topicRows;
	bool applied = false;

	void selectionChanged();
	void hoverChanged();
	void apply();
	void restoreSelection();
	// With no topic listed: the title and description labels say why the list is empty.
	void showEmptyListReason();
};

} // namespace Vantorel
