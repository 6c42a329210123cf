#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/SceneValue.h"

namespace bs {

// One described field of a component or record type.
template <class Owner>
struct FieldBinding {
    std::string name;
    bool authored = true;  // authored fields load from files and are copied; state fields are only dumped
    std::function<void(Owner&, const SceneValue&, LoadContext&)> decode;
    std::function<void(const Owner&, SceneWriter&)> encode;
    std::function<void(Owner&, const Owner&)> copy;
    std::function<void(Owner&, const RefRemap&)> remap;
};

// Adds fields of T (or of a base of T) to a field list. Self is the builder type the chained
// calls return (a derived builder adds more kinds of entries).
template <class T, class Owner, class Self = void>
class FieldListBuilder {
    using SelfType = std::conditional_t<std::is_void_v<Self>, FieldListBuilder, Self>;

public:
    explicit FieldListBuilder(std::vector<FieldBinding<Owner>>& fields) : _fields(fields) {}

    template <class M, class C>
        requires std::is_base_of_v<C, T>
    SelfType& Field(std::string name, M C::*member) {
        Add(std::move(name), member, true);
        return static_cast<SelfType&>(*this);
    }
    // Dumped for inspection, never read from a file.
    template <class M, class C>
        requires std::is_base_of_v<C, T>
    SelfType& State(std::string name, M C::*member) {
        Add(std::move(name), member, false);
        return static_cast<SelfType&>(*this);
    }
    // Dumped for inspection: a value worked out from the component's state (or a run-wide static),
    // never read from a file nor copied (the copy works it out again).
    template <class M>
    SelfType& Reading(std::string name, std::function<M(const T&)> get) {
        FieldBinding<Owner> b;
        b.name = std::move(name);
        b.authored = false;
        b.decode = [](Owner&, const SceneValue&, LoadContext&) {};
        b.encode = [get](const Owner& o, SceneWriter& w) { FieldCodec<M>::Encode(w, get(static_cast<const T&>(o))); };
        b.copy = [](Owner&, const Owner&) {};
        b.remap = [](Owner&, const RefRemap&) {};
        _fields.push_back(std::move(b));
        return static_cast<SelfType&>(*this);
    }
    // A field read and written through accessors.
    template <class M>
    SelfType& Property(std::string name, std::function<M(const T&)> get, std::function<void(T&, const M&)> set) {
        FieldBinding<Owner> b;
        b.name = std::move(name);
        b.decode = [set](Owner& o, const SceneValue& v, LoadContext& ctx) {
            M value{};
            FieldCodec<M>::Decode(v, value, ctx);
            set(static_cast<T&>(o), value);
        };
        b.encode = [get](const Owner& o, SceneWriter& w) { FieldCodec<M>::Encode(w, get(static_cast<const T&>(o))); };
        b.copy = [get, set](Owner& dst, const Owner& src) { set(static_cast<T&>(dst), get(static_cast<const T&>(src))); };
        b.remap = [get, set](Owner& o, const RefRemap& map) {
            M value = get(static_cast<const T&>(o));
            FieldCodec<M>::Remap(value, map);
            set(static_cast<T&>(o), value);
        };
        _fields.push_back(std::move(b));
        return static_cast<SelfType&>(*this);
    }

protected:
    template <class M, class C>
    void Add(std::string name, M C::*member, bool authored) {
        FieldBinding<Owner> b;
        b.name = std::move(name);
        b.authored = authored;
        b.decode = [member](Owner& o, const SceneValue& v, LoadContext& ctx) {
            FieldCodec<M>::Decode(v, static_cast<T&>(o).*member, ctx);
        };
        b.encode = [member](const Owner& o, SceneWriter& w) {
            FieldCodec<M>::Encode(w, static_cast<const T&>(o).*member);
        };
        b.copy = [member](Owner& dst, const Owner& src) {
            static_cast<T&>(dst).*member = static_cast<const T&>(src).*member;
        };
        b.remap = [member](Owner& o, const RefRemap& map) { FieldCodec<M>::Remap(static_cast<T&>(o).*member, map); };
        _fields.push_back(std::move(b));
    }
    std::vector<FieldBinding<Owner>>& _fields;
};

// A registered component type: its scene-file name, factory, fields and callable methods.
class ComponentType {
public:
    const std::string& Name() const { return _name; }
    std::unique_ptr<Component> Create() const { return _factory(); }
    const std::vector<FieldBinding<Component>>& Fields() const { return _fields; }
    const FieldBinding<Component>* FindField(std::string_view name) const;
    // Methods without arguments that scene files bind to events (buttons, animation events).
    bool CallMethod(Component& target, std::string_view method) const;
    bool HasMethod(std::string_view method) const { return _methods.count(std::string(method)) > 0; }

private:
    template <class T>
    friend class ComponentTypeBuilder;
    friend class ComponentRegistry;
    std::string _name;
    std::function<std::unique_ptr<Component>()> _factory;
    std::vector<FieldBinding<Component>> _fields;
    std::unordered_map<std::string, std::function<void(Component&)>> _methods;
};

template <class T>
class ComponentTypeBuilder : public FieldListBuilder<T, Component, ComponentTypeBuilder<T>> {
public:
    explicit ComponentTypeBuilder(ComponentType& type)
        : FieldListBuilder<T, Component, ComponentTypeBuilder<T>>(type._fields), _type(type) {}

    template <class C>
        requires std::is_base_of_v<C, T>
    ComponentTypeBuilder& Method(std::string name, void (C::*fn)()) {
        _type._methods[std::move(name)] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    // Methods that take one ignored integer (bound from events that pass one).
    template <class C>
        requires std::is_base_of_v<C, T>
    ComponentTypeBuilder& Method(std::string name, void (C::*fn)(int)) {
        _type._methods[std::move(name)] = [fn](Component& c) { (static_cast<T&>(c).*fn)(0); };
        return *this;
    }

private:
    ComponentType& _type;
};

// Component types by scene-file name and by C++ type. Each type registers once:
//   ComponentRegistry::Register<Image>("Image", [](auto& t) { t.Field("_color", &Image::_color); });
class ComponentRegistry {
public:
    template <class T, class Describe>
    static void Register(std::string name, Describe describe) {
        auto type = std::make_unique<ComponentType>();
        type->_name = name;
        type->_factory = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        ComponentTypeBuilder<T> builder(*type);
        describe(builder);
        Add(typeid(T), std::move(type));
    }
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    static const ComponentType* Find(const Component& c) { return Find(typeid(c)); }
    static std::vector<std::string> Names();

private:
    static void Add(std::type_index type, std::unique_ptr<ComponentType> t);
};

// Record types used inside component fields (e.g. a list of effect entries).
template <class T>
struct RecordDescription {
    static std::vector<FieldBinding<T>>& Fields() {
        static std::vector<FieldBinding<T>> fields = [] {
            std::vector<FieldBinding<T>> f;
            FieldListBuilder<T, T> b(f);
            T::Describe(b);
            return f;
        }();
        return fields;
    }
};

template <class T>
concept DescribedRecord = requires(FieldListBuilder<T, T>& b) { T::Describe(b); };

template <DescribedRecord T>
struct FieldCodec<T> {
    static void Decode(const SceneValue& v, T& out, LoadContext& ctx) {
        if (!v.IsObject()) ThrowFieldError(v, std::string("expected an object, found ") + KindName(v.GetKind()));
        auto& fields = RecordDescription<T>::Fields();
        for (auto& key : v.Keys()) {
            auto member = v.Member(key);
            bool found = false;
            for (auto& f : fields)
                if (f.authored && f.name == key) {
                    f.decode(out, *member, ctx);
                    found = true;
                    break;
                }
            if (!found) ThrowFieldError(*member, "unknown field '" + key + "'");
        }
    }
    static void Encode(SceneWriter& w, const T& v) {
        w.BeginObject();
        for (auto& f : RecordDescription<T>::Fields()) {
            w.Key(f.name);
            f.encode(v, w);
        }
        w.EndObject();
    }
    static void Remap(T& v, const RefRemap& map) {
        for (auto& f : RecordDescription<T>::Fields()) f.remap(v, map);
    }
};

// Deep copy of a live node tree under parent (null: a root of the active scene). Authored fields are
// copied, references that point inside the source tree are redirected to the copy, and the copy
// wakes up (Awake, OnEnable) once it is complete.
Node* Instantiate(const Node& source, Node* parent = nullptr);

}  // namespace bs
