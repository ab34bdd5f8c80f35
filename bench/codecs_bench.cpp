// The codecs' own share of saving and loading: a synthetic state of 100,000 objects in a map of
// game objects (each with a dozen members of mixed shapes) written against an empty reference
// and against a reference differing in 1% of the objects, and read back, compared with the
// archive layer's own node operations over the same documents (the same children added, or
// looked up and read, without the codecs). Each case also prints its page faults per iteration
// (memory the allocator gave back to the system and took again: kernel time spent in the case).
#include "framework/serialization/serialization_provider.h"
#include "framework/serialization/xml_serialization.h"
#include "game/state/gamestate_serialize.h"
#include "ratio_report.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/resource.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Vantorel
{

enum class BenchKind
{
	Small = 0,
	Medium = 1,
	Large = 2
};

template <> struct EnumTable<BenchKind>
{
	static constexpr std::string_view typeName = "enum Vantorel::BenchKind";
	static constexpr std::array<std::pair<BenchKind, std::string_view>, 3> values{
	    {{BenchKind::Small, "Small"}, {BenchKind::Medium, "Medium"}, {BenchKind::Large, "Large"}}};
};

class BenchObject : public StateObject<BenchObject>
{
  public:
	int weight = 0;
	unsigned int count = 0;
	float ratio = 0.0f;
	bool active = false;
	UString name;
	Vec3<int> position = {0, 0, 0};
	StateRef<BenchObject> target;
	BenchKind kind = BenchKind::Small;
	std::list<int> tags;
	std::list<StateRef<BenchObject>> links;
	std::map<UString, int> stock;
	uint64_t created = 0;

	static constexpr std::string_view schemaName = "BenchObject";
	static constexpr auto serializedMembers()
	{
		return std::tuple{member("weight", &BenchObject::weight),   member("count", &BenchObject::count),
		                  member("ratio", &BenchObject::ratio),     member("active", &BenchObject::active),
		                  member("name", &BenchObject::name),       member("position", &BenchObject::position),
		                  member("target", &BenchObject::target),   member("kind", &BenchObject::kind),
		                  member("tags", &BenchObject::tags),       member("links", &BenchObject::links),
		                  member("stock", &BenchObject::stock),     member("created", &BenchObject::created)};
	}
};

template <> struct StateObjectTraits<BenchObject>
{
	static constexpr std::string_view prefix = "BENCH_";
	static constexpr std::string_view typeName = "BenchObject";
	static constexpr std::string_view lookupMessage = "";
	static constexpr std::string_view pointerMessage = "";
	static const StateRefMap<BenchObject> *holder(const GameState &) { return nullptr; }
};

} // namespace Vantorel

using namespace Vantorel;

namespace
{

constexpr int objectCount = 100000;

std::shared_ptr<BenchObject> makeObject(int i)
{
	auto object = std::make_shared<BenchObject>();
	object->weight = i % 1000;
	object->count = static_cast<unsigned>(i * 7);
	object->ratio = static_cast<float>(i % 16) / 4.0f;
	object->active = i % 2 == 0;
	object->name = "Object number " + std::to_string(i);
	object->position = {i % 100, i % 37, i % 9};
	object->target = "BENCH_" + std::to_string((i * 13) % objectCount);
	object->kind = static_cast<BenchKind>(i % 3);
	object->tags = {i % 5, i % 11};
	object->links = {StateRef<BenchObject>(nullptr, "BENCH_" + std::to_string(i / 2))};
	object->stock = {{"ITEM", i % 50}};
	object->created = static_cast<uint64_t>(i) * 144;
	return object;
}

struct Fixture
{
	StateRefMap<BenchObject> state;
	StateRefMap<BenchObject> empty;
	StateRefMap<BenchObject> parent; // differs from state in 1% of the objects
	StateRefMap<BenchObject> same;   // equal to state, other objects
	std::map<UString, UString> fullDocuments;
	std::map<UString, UString> patchDocuments;

	Fixture()
	{
		for (int i = 0; i < objectCount; i++)
		{
			const UString key = "BENCH_" + std::to_string(i);
			state[key] = makeObject(i);
			auto other = makeObject(i);
			if (i % 100 == 0)
				other->weight += 1;
			parent[key] = other;
			same[key] = makeObject(i);
		}
		fullDocuments = render(state, empty);
		patchDocuments = render(state, parent);
	}

	static std::map<UString, UString> render(const StateRefMap<BenchObject> &value, const StateRefMap<BenchObject> &ref)
	{
		XMLSerializationArchive archive(nullptr);
		Codec<StateRefMap<BenchObject>>::write(archive.newRoot("", "objects"), value, ref);
		return archive.renderDocuments(false);
	}
};

Fixture &fixture()
{
	static Fixture f;
	return f;
}

// The minor page faults of the process so far: memory the allocator took from the system (again).
long minorFaults()
{
	rusage usage{};
	getrusage(RUSAGE_SELF, &usage);
	return usage.ru_minflt;
}

// Reports the page faults per iteration since faultsBefore (the cost of memory returned to the
// system and taken again, which the kernel spends on the process's behalf).
void reportFaults(benchmark::State &st, long faultsBefore)
{
	st.counters["faults"] = benchmark::Counter(static_cast<double>(minorFaults() - faultsBefore),
	                                           benchmark::Counter::kAvgIterations);
}

// The bytes the allocator has handed out and not taken back (0 where it cannot tell).
double heapInUse()
{
#ifdef __GLIBC__
	const auto info = mallinfo2();
	return static_cast<double>(info.uordblks + info.hblkhd);
#else
	return 0.0;
#endif
}

size_t totalBytes(const std::map<UString, UString> &documents)
{
	size_t bytes = 0;
	for (const auto &entry : documents)
		bytes += entry.second.size();
	return bytes;
}

void CodecsWriteFull(benchmark::State &st)
{
	Fixture &f = fixture();
	const long faults = minorFaults();
	for (auto _ : st)
	{
		XMLSerializationArchive archive(nullptr);
		Codec<StateRefMap<BenchObject>>::write(archive.newRoot("", "objects"), f.state, f.empty);
		benchmark::DoNotOptimize(archive);
	}
	reportFaults(st, faults);
	st.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(objectCount),
	                                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same children added with the same texts, by hand.
void NodeWriteFull(benchmark::State &st)
{
	Fixture &f = fixture();
	const long faults = minorFaults();
	for (auto _ : st)
	{
		XMLSerializationArchive archive(nullptr);
		SerializationNode *root = archive.newRoot("", "objects");
		for (const auto &[key, o] : f.state)
		{
			SerializationNode *entry = root->addNode("entry");
			entry->addNode("key")->setValue(key);
			SerializationNode *value = entry->addNode("value");
			value->addNode("weight")->setValueInt(o->weight);
			value->addNode("count")->setValueUInt(o->count);
			value->addNode("ratio")->setValueFloat(o->ratio);
			value->addNode("active")->setValueBool(o->active);
			value->addNode("name")->setValue(o->name);
			SerializationNode *position = value->addNode("position");
			position->addNode("x")->setValueInt(o->position.x);
			position->addNode("y")->setValueInt(o->position.y);
			position->addNode("z")->setValueInt(o->position.z);
			value->addNode("target")->setValue(o->target.id);
			value->addNode("kind")->setValue(UString(*enumName(o->kind)));
			SerializationNode *tags = value->addNode("tags");
			for (int t : o->tags)
				tags->addNode("entry")->setValueInt(t);
			SerializationNode *links = value->addNode("links");
			for (const auto &l : o->links)
				links->addNode("entry")->setValue(l.id);
			SerializationNode *stock = value->addNode("stock");
			for (const auto &[k, v] : o->stock)
			{
				SerializationNode *e = stock->addNode("entry");
				e->addNode("key")->setValue(k);
				e->addNode("value")->setValueInt(v);
			}
			value->addNode("created")->setValueUInt64(o->created);
		}
		benchmark::DoNotOptimize(archive);
	}
	reportFaults(st, faults);
}

void CodecsWritePatch(benchmark::State &st)
{
	Fixture &f = fixture();
	for (auto _ : st)
	{
		XMLSerializationArchive archive(nullptr);
		Codec<StateRefMap<BenchObject>>::write(archive.newRoot("", "objects"), f.state, f.parent);
		benchmark::DoNotOptimize(archive);
	}
}

// Equality alone over every object of two equal maps (what a 1% patch spends most of its time on).
void CodecsCompareOnly(benchmark::State &st)
{
	Fixture &f = fixture();
	for (auto _ : st)
		benchmark::DoNotOptimize(Codec<StateRefMap<BenchObject>>::equal(f.state, f.same));
}

std::unique_ptr<XMLSerializationArchive> openDocuments(const std::map<UString, UString> &documents)
{
	auto provider = std::make_unique<MemoryDataProvider>();
	provider->documents = documents;
	return std::make_unique<XMLSerializationArchive>(std::move(provider));
}

void CodecsReadFull(benchmark::State &st)
{
	Fixture &f = fixture();
	const long faults = minorFaults();
	for (auto _ : st)
	{
		auto archive = openDocuments(f.fullDocuments);
		StateRefMap<BenchObject> loaded;
		Codec<StateRefMap<BenchObject>>::read(nullptr, archive->getRoot("", "objects"), loaded);
		benchmark::DoNotOptimize(loaded);
	}
	reportFaults(st, faults);
}

size_t textSize(SerializationNode *node) { return node ? node->getValue().size() : 0; }

// The same nodes looked up and their texts read, by hand.
void NodeReadFull(benchmark::State &st)
{
	Fixture &f = fixture();
	static const char *const members[] = {"weight", "count", "ratio", "active", "name", "target", "kind", "created"};
	const long faults = minorFaults();
	for (auto _ : st)
	{
		auto archive = openDocuments(f.fullDocuments);
		size_t seen = 0;
		SerializationNode *root = archive->getRoot("", "objects");
		for (SerializationNode *entry = root->getNode("entry"); entry; entry = entry->getNextSiblingOpt("entry"))
		{
			seen += entry->getRequiredNode("key")->getValue().size();
			entry->getAttribute("op");
			SerializationNode *value = entry->getNode("value");
			for (const char *m : members)
				seen += textSize(value->getNode(m));
			if (SerializationNode *position = value->getNode("position"))
			{
				for (const char *c : {"x", "y", "z"})
					seen += textSize(position->getNode(c));
			}
			for (const char *list : {"tags", "links"})
			{
				SerializationNode *l = value->getNode(list);
				if (!l)
					continue;
				l->getAttribute("op");
				for (SerializationNode *e = l->getNode("entry"); e; e = e->getNextSiblingOpt("entry"))
					seen += e->getValue().size();
			}
			if (SerializationNode *stock = value->getNode("stock"))
			{
				stock->getAttribute("op");
				for (SerializationNode *e = stock->getNode("entry"); e; e = e->getNextSiblingOpt("entry"))
					seen += e->getRequiredNode("key")->getValue().size() + textSize(e->getNode("value"));
			}
		}
		benchmark::DoNotOptimize(seen);
	}
	reportFaults(st, faults);
}

} // namespace

BENCHMARK(CodecsWriteFull)->Unit(benchmark::kMillisecond);
BENCHMARK(NodeWriteFull)->Unit(benchmark::kMillisecond);
BENCHMARK(CodecsWritePatch)->Unit(benchmark::kMillisecond);
BENCHMARK(CodecsCompareOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(CodecsReadFull)->Unit(benchmark::kMillisecond);

// The same read with the objects freed outside the timing: how much of the read's cost over
// the bare node read is building the objects, and how much is letting them go.
void CodecsReadFullWithoutFreeing(benchmark::State &st)
{
	Fixture &f = fixture();
	const long faults = minorFaults();
	const double heapBefore = heapInUse();
	for (auto _ : st)
	{
		auto archive = openDocuments(f.fullDocuments);
		auto loaded = std::make_unique<StateRefMap<BenchObject>>();
		Codec<StateRefMap<BenchObject>>::read(nullptr, archive->getRoot("", "objects"), *loaded);
		benchmark::DoNotOptimize(*loaded);
		st.PauseTiming();
		// What the read holds at its end: the archive's documents, trees and nodes, and the objects.
		st.counters["heldMB"] = (heapInUse() - heapBefore) / 1e6;
		loaded.reset();
		st.ResumeTiming();
	}
	reportFaults(st, faults);
}
BENCHMARK(CodecsReadFullWithoutFreeing)->Unit(benchmark::kMillisecond);
BENCHMARK(NodeReadFull)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
	Fixture &f = fixture();
	const size_t full = totalBytes(f.fullDocuments);
	const size_t patch = totalBytes(f.patchDocuments);
	std::printf("full save %zu bytes, 1%% patch %zu bytes: patch / full = %.4f\n", full, patch,
	            static_cast<double>(patch) / static_cast<double>(full));
	return Vantorel::Bench::runWithRatios(argc, argv,
	                                      {{"CodecsWriteFull", "NodeWriteFull"},
	                                       {"CodecsReadFull", "NodeReadFull"},
	                                       {"CodecsReadFullWithoutFreeing", "NodeReadFull"},
	                                       {"CodecsWritePatch", "CodecsWriteFull"},
	                                       {"CodecsCompareOnly", "CodecsWritePatch"}});
}
