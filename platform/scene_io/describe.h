#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_name.h"

namespace rp {

using Json = nlohmann::ordered_json;

class LoadContext;

// A field's value read from scene data once, ahead of the builds that set it in an owner.
struct ReadyField {
  virtual ~ReadyField() = default;
  virtual void SetIn(void* owner) const = 0;
};

// A field's value checked and read from scene data once, whose setting in an owner still takes part
// in each load: a binding's target, say, is looked up once every object of that load exists.
struct PreparedField {
  virtual ~PreparedField() = default;
  virtual void SetIn(void* owner, LoadContext& context) const = 0;
};

// One described field: how to read it from scene data and how to show it in a dump.
// The owner is a component or a plain record (a table row such as a sound entry).
struct FieldInfo {
  std::string name;
  std::string typeName;  // for the component reference, e.g. "float" or "reference to TrackPath"
  std::string doc;
  bool classLevel = false;  // one value for the whole class: dumped, set by scripts, never by scene files
  std::function<void(void* owner, const Json& value, LoadContext& context)> load;
  std::function<Json(const void* owner)> dump;
  // Set for values that depend on the scene data alone (numbers, text, vectors, colours): reads
  // them once for a plan, throwing on bad data as `load` does.
  std::function<std::unique_ptr<const ReadyField>(const Json& value, LoadContext& context)> readAhead;
  // Set for values whose codec prepares them (bindings, materials): reads what depends on the data
  // alone once for a plan, throwing on bad data as `load` does.
  std::function<std::unique_ptr<const PreparedField>(const Json& value, LoadContext& context)> prepare;
};

struct OperationInfo {
  std::string name;
  std::string doc;
  std::function<void(Component&)> call;
};

struct TypeInfo {
  std::string name;
  std::string doc;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> make;  // empty for records
  // Constructs the component in the memory given, or in its own when given null; set for the
  // components whose memory a removed template copy may leave for the next.
  Component* (*makeAt)(void* memory) = nullptr;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::function<void()> resetClassFields;  // back to the values of a fresh run

  const FieldInfo* FindField(std::string_view fieldName) const;
  const OperationInfo* FindOperation(std::string_view operationName) const;
};

// How a value type is read, shown and named. Specialised in field_codecs.h for every type that
// components use; a record type R instead gives `static void Describe(Describer<R>&)`.
template <class T, class Enable = void>
struct FieldCodec;

template <class T>
const TypeInfo& DescriptionOf();

// A codec says `kReadAhead` when reading a value needs nothing but the data and sets all of it; one
// that sets only part of it gives a `Ready` type with `ReadAhead` and `SetReady` instead.
template <class T>
concept ReadsAhead = requires {
  requires FieldCodec<T>::kReadAhead;
};

template <class T>
struct ReadyValue {
  T value{};
  void Read(const Json& json, LoadContext& context) { FieldCodec<T>::Load(value, json, context); }
  void SetIn(T& out) const { out = value; }
};

template <class T>
requires requires { typename FieldCodec<T>::Ready; }
struct ReadyValue<T> {
  typename FieldCodec<T>::Ready value{};
  void Read(const Json& json, LoadContext& context) { FieldCodec<T>::ReadAhead(value, json, context); }
  void SetIn(T& out) const { FieldCodec<T>::SetReady(out, value); }
};

// A codec gives a `Prepared` type with `Prepare` and `SetPrepared` when part of reading a value can
// be done once for many builds and the rest needs the load it is set in.
template <class T>
concept Prepares = requires {
  typename FieldCodec<T>::Prepared;
};

template <class Owner, class F, class Base>
class PreparedMember final : public PreparedField {
 public:
  PreparedMember(F Base::*member, const Json& json, LoadContext& context) : member_(member) {
    FieldCodec<F>::Prepare(prepared_, json, context);
  }
  void SetIn(void* owner, LoadContext& context) const override {
    FieldCodec<F>::SetPrepared(static_cast<Owner*>(owner)->*member_, prepared_, context);
  }

 private:
  F Base::*member_;
  typename FieldCodec<F>::Prepared prepared_;
};

template <class Owner, class F, class Base>
class ReadyMember final : public ReadyField {
 public:
  ReadyMember(F Base::*member, const Json& json, LoadContext& context) : member_(member) { ready_.Read(json, context); }
  void SetIn(void* owner) const override { ready_.SetIn(static_cast<Owner*>(owner)->*member_); }

 private:
  F Base::*member_;
  ReadyValue<F> ready_;
};

// A record's ready field, set in the record part of an owner that inherits it.
template <class Owner, class Record>
class ReadyRecordPart final : public ReadyField {
 public:
  explicit ReadyRecordPart(std::unique_ptr<const ReadyField> inner) : inner_(std::move(inner)) {}
  void SetIn(void* owner) const override { inner_->SetIn(static_cast<Record*>(static_cast<Owner*>(owner))); }

 private:
  std::unique_ptr<const ReadyField> inner_;
};

template <class Owner>
class Describer {
 public:
  explicit Describer(TypeInfo& info) : info_(info) {}

  Describer& Doc(std::string text) {
    info_.doc = std::move(text);
    return *this;
  }

  // `Base` lets a type list the fields it inherits.
  template <class F, class Base>
  Describer& Field(std::string name, F Base::*member, std::string doc = {}) {
    static_assert(std::is_base_of_v<Base, Owner>, "the field must belong to the described type or a base");
    info_.fields.push_back(
        {std::move(name),
         FieldCodec<F>::TypeName(),
         std::move(doc),
         false,
         [member](void* owner, const Json& value, LoadContext& context) {
           FieldCodec<F>::Load(static_cast<Owner*>(owner)->*member, value, context);
         },
         [member](const void* owner) { return FieldCodec<F>::Dump(static_cast<const Owner*>(owner)->*member); },
         {},
         {}});
    if constexpr (ReadsAhead<F>) {
      info_.fields.back().readAhead = [member](const Json& value,
                                               LoadContext& context) -> std::unique_ptr<const ReadyField> {
        return std::make_unique<ReadyMember<Owner, F, Base>>(member, value, context);
      };
    } else if constexpr (Prepares<F>) {
      info_.fields.back().prepare = [member](const Json& value,
                                             LoadContext& context) -> std::unique_ptr<const PreparedField> {
        return std::make_unique<PreparedMember<Owner, F, Base>>(member, value, context);
      };
    }
    return *this;
  }

  template <class F>
  Describer& ClassField(std::string name, F* variable, std::string doc = {}) {
    info_.fields.push_back(
        {std::move(name),
         FieldCodec<F>::TypeName(),
         std::move(doc),
         true,
         [variable](void*, const Json& value, LoadContext& context) { FieldCodec<F>::Load(*variable, value, context); },
         [variable](const void*) { return FieldCodec<F>::Dump(*variable); },
         {},
         {}});
    return *this;
  }

  // The fields of a described record that the type inherits, under the record's names, types and
  // docs: all of them in the record's order, or the named ones in the order given.
  template <class Record>
  Describer& RecordFields() {
    for (const FieldInfo& field : DescriptionOf<Record>().fields) AddRecordField<Record>(field);
    return *this;
  }

  template <class Record>
  Describer& RecordFields(std::initializer_list<std::string_view> names) {
    const TypeInfo& record = DescriptionOf<Record>();
    for (std::string_view name : names) {
      const FieldInfo* field = record.FindField(name);
      if (!field) throw std::logic_error(record.name + " has no field \"" + std::string(name) + "\"");
      AddRecordField<Record>(*field);
    }
    return *this;
  }

  Describer& Operation(std::string name, void (Owner::*operation)(), std::string doc = {}) {
    static_assert(std::is_base_of_v<Component, Owner>, "only components have operations");
    info_.operations.push_back(
        {std::move(name), std::move(doc), [operation](Component& c) { (static_cast<Owner&>(c).*operation)(); }});
    return *this;
  }

 private:
  template <class Record>
  void AddRecordField(const FieldInfo& field) {
    static_assert(std::is_base_of_v<Record, Owner>, "the record must be a base of the described type");
    FieldInfo inherited = field;
    inherited.load = [load = field.load](void* owner, const Json& value, LoadContext& context) {
      load(static_cast<Record*>(static_cast<Owner*>(owner)), value, context);
    };
    inherited.dump = [dump = field.dump](const void* owner) {
      return dump(static_cast<const Record*>(static_cast<const Owner*>(owner)));
    };
    inherited.prepare = {};  // made for the record as owner; a record's fields are read as they are
    if (field.readAhead) {
      inherited.readAhead = [readAhead = field.readAhead](const Json& value,
                                                          LoadContext& context) -> std::unique_ptr<const ReadyField> {
        return std::make_unique<ReadyRecordPart<Owner, Record>>(readAhead(value, context));
      };
    }
    info_.fields.push_back(std::move(inherited));
  }

  TypeInfo& info_;
};

template <class T>
concept Described = requires(Describer<T>& d) {
  T::Describe(d);
};

// A new description of a record or component type, made by its Describe function.
template <class T>
TypeInfo MakeDescription() {
  static_assert(Described<T>, "give the type `static void Describe(Describer<T>& d)` listing its fields");
  TypeInfo built;
  built.name = ClassName<T>();
  built.type = typeid(T);
  Describer<T> describer(built);
  T::Describe(describer);
  return built;
}

// The description of a record or component type, made once on first use. It lives until the
// process ends and is never taken apart: at exit that would page in the code of every field's
// loader again only to free memory the system takes back anyway.
template <class T>
const TypeInfo& DescriptionOf() {
  static const TypeInfo& info = *new TypeInfo(MakeDescription<T>());
  return info;
}

}  // namespace rp
