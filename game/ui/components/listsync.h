#pragma once

#include "forms/control.h"
#include "forms/listbox.h"
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace Vantorel
{

// Keeps the rows of a ListBox in step with a sequence of game objects, each shown by a row
// the generator makes from the object's info value (ControlGenerator's AgentInfo,
// VehicleInfo, …, or anything with !=). Given the objects in order every frame, it rebuilds
// only the rows whose info changed (in place, keeping the selection), drops the rows whose
// object went, and rebuilds the rows from the first place where the order changed; a steady
// frame creates no control. It alone sets and reads the rows' user data (the object), so the
// type a row's data is read as is always the type it was stored as.
template <typename Object, typename Info> class ListSync
{
  public:
	struct Entry
	{
		std::shared_ptr<Object> object;
		Info info;
	};
	// Makes the row of an object from its info; an empty result shows no row for it.
	using MakeRow = std::function<std::shared_ptr<Control>(const std::shared_ptr<Object> &, const Info &)>;

	// An empty list makes every sync do nothing.
	ListSync(std::shared_ptr<ListBox> list, MakeRow makeRow) : list(std::move(list)), makeRow(std::move(makeRow)) {}

	// Brings the list in step with the entries (objects in display order; an empty object or
	// a second entry of the same object is skipped). Returns the rows made.
	size_t sync(const std::vector<Entry> &entries)
	{
		if (!list)
			return 0;
		size_t made = 0;
		std::unordered_set<const Object *> wanted;
		std::vector<const Entry *> order;
		for (const auto &entry : entries)
			if (entry.object && wanted.insert(entry.object.get()).second)
				order.push_back(&entry);
		// Rows whose object went are dropped; the others keep their row.
		for (size_t i = 0; i < rows.size();)
		{
			if (wanted.count(rows[i].object.get()))
			{
				i++;
				continue;
			}
			list->removeItem(rows[i].control);
			rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
		}
		size_t i = 0;
		for (; i < order.size() && i < rows.size() && rows[i].object == order[i]->object; i++)
		{
			if (!(rows[i].info != order[i]->info))
				continue;
			auto row = make(*order[i], made);
			if (!row)
				continue;
			list->replaceItem(row);
			rows[i].control = row;
			rows[i].info = order[i]->info;
		}
		if (i == order.size() && i == rows.size())
			return made;
		// The order changed here: the rows from here on are made anew.
		const auto selectedObject = selected();
		for (size_t j = i; j < rows.size(); j++)
			list->removeItem(rows[j].control);
		rows.resize(i);
		for (; i < order.size(); i++)
		{
			auto row = make(*order[i], made);
			if (!row)
				continue;
			list->addItem(row);
			rows.push_back(Row{order[i]->object, order[i]->info, row});
		}
		// Taking its row out cleared the selection (and adding rows may have chosen another).
		if (selectedObject)
			select(selectedObject);
		return made;
	}

	// The object a row of this list shows; empty for any other control.
	std::shared_ptr<Object> objectOf(const std::shared_ptr<Control> &row) const
	{
		auto *r = find([&](const Row &each) { return each.control == row; });
		return r ? r->object : nullptr;
	}
	std::shared_ptr<Object> selected() const { return list ? objectOf(list->getSelectedItem()) : nullptr; }
	std::shared_ptr<Object> hovered() const { return list ? objectOf(list->getHoveredItem()) : nullptr; }
	// Selects the object's row; false (selection unchanged) when no row shows it.
	bool select(const std::shared_ptr<Object> &object)
	{
		auto row = rowOf(object);
		if (row)
			list->setSelected(row);
		return row != nullptr;
	}
	// The row of the object, or empty.
	std::shared_ptr<Control> rowOf(const std::shared_ptr<Object> &object) const
	{
		auto *r = find([&](const Row &each) { return each.object == object; });
		return r ? r->control : nullptr;
	}
	size_t size() const { return rows.size(); }
	// Every row made since the helper was made.
	size_t rowsMade() const { return totalMade; }
	// Drops every row (the list is cleared).
	void clear()
	{
		rows.clear();
		if (list)
			list->clear();
	}

  private:
	struct Row
	{
		std::shared_ptr<Object> object;
		Info info;
		std::shared_ptr<Control> control;
	};
	std::shared_ptr<ListBox> list;
	MakeRow makeRow;
	std::vector<Row> rows;
	size_t totalMade = 0;

	template <typename Match> const Row *find(Match match) const
	{
		auto it = std::find_if(rows.begin(), rows.end(), match);
		return it != rows.end() ? &*it : nullptr;
	}

	std::shared_ptr<Control> make(const Entry &entry, size_t &made)
	{
		auto row = makeRow(entry.object, entry.info);
		if (!row)
			return nullptr;
		row->setData(entry.object);
		made++;
		totalMade++;
		return row;
	}
};

} // namespace Vantorel
