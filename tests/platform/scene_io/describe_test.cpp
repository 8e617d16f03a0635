/*
 * Checks how a component's description becomes a table of fields, each with a name, type name, doc
 * and functions that load, dump or read ahead a value. A record inherited beside Component lends
 * its fields to that table, and the tests pass the address of the whole component to show that
 * values land inside the record. Reading ahead splits a load in two: the JSON is parsed into a
 * holder first and set in a component later, with the same result as a direct load.
 */
#include "platform/scene_io/describe.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/scene_io/load_context.h"
#include "platform/scene_io/scene_error.h"

namespace rp {
namespace {

// A record that components inherit; it sits after the component's own base, at an offset.
struct Pair {
  float first = 0.0f;
  int32_t second = 0;
  static void Describe(Describer<Pair>& d) {
    d.Field("first", &Pair::first, "the first value").Field("second", &Pair::second, "the second value");
  }
};

// Its own field is described before the record's, so the table runs own, first, second.
struct InRecordOrder : Component, Pair {
  bool own = false;
  static void Describe(Describer<InRecordOrder>& d) {
    d.Field("own", &InRecordOrder::own, "its own flag").RecordFields<Pair>();
  }
};

// Naming the fields picks their order in the table, here the reverse of the record's own.
struct InItsOwnOrder : Component, Pair {
  static void Describe(Describer<InItsOwnOrder>& d) { d.RecordFields<Pair>({"second", "first"}); }
};

// Pair has no "third". The fault shows only when DescriptionOf is called for this type, so
// defining it here does not disturb the other tests.
struct NamingAMissingField : Component, Pair {
  static void Describe(Describer<NamingAMissingField>& d) { d.RecordFields<Pair>({"first", "third"}); }
};

std::vector<std::string> Names(const TypeInfo& info) {
  std::vector<std::string> names;
  for (const FieldInfo& field : info.fields) names.push_back(field.name);
  return names;
}

TEST(RecordFields, TakeTheRecordsNamesTypesAndDocsInEitherOrder) {
  const TypeInfo& all = DescriptionOf<InRecordOrder>();
  EXPECT_EQ(Names(all), (std::vector<std::string>{"own", "first", "second"}));
  const FieldInfo& second = *all.FindField("second");
  EXPECT_EQ(second.typeName, "int");
  EXPECT_EQ(second.doc, "the second value");
  EXPECT_FALSE(second.classLevel);
  EXPECT_EQ(Names(DescriptionOf<InItsOwnOrder>()), (std::vector<std::string>{"second", "first"}));
}

TEST(RecordFields, LoadAndDumpReachTheRecordInsideTheComponent) {
  Engine engine;
  LoadContext context(engine.world(), nullptr, "test");
  InRecordOrder component;
  const TypeInfo& info = DescriptionOf<InRecordOrder>();
  // Each call gets the component's address, not the record's. Pair lies after the Component base,
  // so a loader that took this address for a Pair's would write over the base.
  info.FindField("own")->load(&component, Json(true), context);
  info.FindField("first")->load(&component, Json(2.5), context);
  info.FindField("second")->load(&component, Json(7), context);
  EXPECT_TRUE(component.own);
  EXPECT_EQ(component.first, 2.5f);
  EXPECT_EQ(component.second, 7);
  component.second = 9;
  EXPECT_EQ(info.FindField("second")->dump(&component), Json(9));
  EXPECT_EQ(info.FindField("first")->dump(&component), Json(2.5));
}

TEST(RecordFields, AValueReadAheadIsSetInTheRecordInsideTheComponent) {
  Engine engine;
  LoadContext context(engine.world(), nullptr, "test");
  const TypeInfo& info = DescriptionOf<InItsOwnOrder>();
  // Both values are read before the component exists; only SetIn needs an address to write to.
  const auto first = info.FindField("first")->readAhead(Json(2.5), context);
  const auto second = info.FindField("second")->readAhead(Json(7), context);
  InItsOwnOrder component;
  first->SetIn(&component);
  second->SetIn(&component);
  EXPECT_EQ(component.first, 2.5f);
  EXPECT_EQ(component.second, 7);
  // A value of the wrong kind fails at the reading step, before there is a component to set.
  EXPECT_THROW(info.FindField("second")->readAhead(Json("seven"), context), SceneError);
}

// Values that need nothing but the data read ahead; references wait for the objects they name.
TEST(ReadAhead, IsOfferedForPlainValuesOnly) {
  struct Kinds : Component {
    Color color;
    std::vector<glm::vec3> points;
    std::string text;
    ObjectRef watched;
    std::vector<ObjectRef> watchedAll;
    static void Describe(Describer<Kinds>& d) {
      d.Field("color", &Kinds::color)
          .Field("points", &Kinds::points)
          .Field("text", &Kinds::text)
          .Field("watched", &Kinds::watched)
          .Field("watchedAll", &Kinds::watchedAll);
    }
  };
  const TypeInfo& info = DescriptionOf<Kinds>();
  // readAhead is itself the thing tested here: it converts to true where a field offers it and to
  // false for a reference or a list of references.
  for (const char* name : {"color", "points", "text"}) EXPECT_TRUE(info.FindField(name)->readAhead) << name;
  for (const char* name : {"watched", "watchedAll"}) EXPECT_FALSE(info.FindField(name)->readAhead) << name;
}

// A colour given without alpha keeps the alpha of the value it is set over, as a load does.
TEST(ReadAhead, AColourWithoutAlphaKeepsTheAlphaItIsSetOver) {
  Engine engine;
  LoadContext context(engine.world(), nullptr, "test");
  for (const Json& value : {Json::parse("[0.1, 0.2, 0.3]"), Json::parse("[0.1, 0.2, 0.3, 0.4]")}) {
    // Both colours start with alpha 0.5. Three numbers leave it at 0.5 and four set it to 0.4, and
    // the two ways must agree each time.
    Color loaded{0.9f, 0.9f, 0.9f, 0.5f};
    Color ready = loaded;
    FieldCodec<Color>::Load(loaded, value, context);
    ReadyValue<Color> read;
    read.Read(value, context);
    read.SetIn(ready);
    EXPECT_EQ(ready, loaded) << value.dump();
  }
}

TEST(RecordFields, ANameTheRecordDoesNotHaveIsAProgrammingError) {
  try {
    DescriptionOf<NamingAMissingField>();
    ADD_FAILURE() << "described a field the record does not have";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Pair has no field \"third\"");
  }
}

}  // namespace
}  // namespace rp
