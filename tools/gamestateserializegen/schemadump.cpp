#include "tools/gamestateserializegen/schemadump.h"
#include "framework/strings.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_codecs.h"
#include <map>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Vantorel
{

namespace
{

const char *kindName(MemberKind kind)
{
	switch (kind)
	{
		case MemberKind::Plain:
			return "plain";
		case MemberKind::Section:
			return "section";
		case MemberKind::SectionMap:
			return "section map";
	}
	return "plain";
}

// One member's line. Kept out of the per-class code: there are thousands of members.
[[gnu::noinline]] void appendMember(std::string &out, const char *name, MemberKind kind, const std::string &form)
{
	out += "    <member name=\"" + escapeXml(name) + "\" kind=\"" + kindName(kind) + "\" form=\"" + escapeXml(form) +
	       "\"/>\n";
}

// The form of a value type, compiled once per type rather than at every member of it.
template <typename V> [[gnu::noinline]] std::string formOf() { return Codec<V>::form(); }

class SchemaCollector
{
  public:
	// Name to rendered element; a map keeps them in name order.
	std::map<std::string, std::string> classes;
	std::map<std::string, std::string> enums;

	template <typename C> void onClass()
	{
		const std::string name(schemaNameOf<C>());
		std::string out = "  <class name=\"" + escapeXml(name) + "\">\n";
		forEachMember<C>([&](const auto &desc) {
			using V = typename std::remove_cvref_t<decltype(desc)>::ValueType;
			appendMember(out, desc.name, desc.kind, formOf<V>());
		});
		out += "  </class>\n";
		classes[name] = std::move(out);
	}

	template <typename E> void onEnum()
	{
		const std::string typeName(EnumTable<E>::typeName);
		const std::string name = detail::enumFormName(typeName);
		std::string out = "  <enum name=\"" + escapeXml(name) + "\" type=\"" + escapeXml(typeName) + "\">\n";
		for (const auto &[value, valueName] : EnumTable<E>::values)
		{
			out += "    <value value=\"" +
			       std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(value))) +
			       "\" name=\"" + escapeXml(UString(valueName)) + "\"/>\n";
		}
		out += "  </enum>\n";
		enums[name] = std::move(out);
	}
};

} // namespace

std::string dumpGameStateSchema()
{
	SchemaCollector collector;
	visitSchema<GameState>(collector);
	// The battle data packs are archives of their own, with roots of their own.
	visitSchema<BattleMapSectorTiles>(collector);
	visitSchema<BattleMapTileset>(collector);
	visitSchema<BattleUnitImagePack>(collector);
	visitSchema<BattleUnitAnimationPack>(collector);
	std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<schema>\n";
	for (const auto &[name, text] : collector.classes)
		out += text;
	for (const auto &[name, text] : collector.enums)
		out += text;
	out += "</schema>\n";
	return out;
}

} // namespace Vantorel
