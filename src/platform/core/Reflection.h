#pragma once
// Reflected fields. Each component type lists its public fields once, in
//     template <class V> void VisitFields(V& v) { v("CarCount", CarCount); ... }
// and that one list serves loading from scene files, saving from authoring tools and cloning.
// Records (plain structs with their own VisitFields), vectors, arrays, enums and references to
// objects and components are visited through the same call.
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace podium {

// Type-erased handle on a Ref<T> field, so visitors need no template per referenced type.
struct RefSlot {
    void* Field = nullptr;
    Object* (*Get)(const void* field) = nullptr;
    bool (*Assign)(void* field, Object* target) = nullptr;
};

// A shared engine resource (a mesh, a texture, a clip) held by a component. Files store its key;
// clones share the loaded data.
struct ResourceSlot {
    std::string Key;
    std::shared_ptr<void> Data;
};

template <class T>
concept HasVisitFields = requires(T& t, class FieldVisitor& v) { t.VisitFields(v); };

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    // While an object is copied into a clone: fields that are set in code and never saved are
    // visited then too, so that a clone keeps what its template was given.
    virtual bool Copying() const { return false; }

    virtual void Field(const char* name, bool& value) = 0;
    virtual void Field(const char* name, int32_t& value) = 0;
    virtual void Field(const char* name, int64_t& value) = 0;
    virtual void Field(const char* name, float& value) = 0;
    virtual void Field(const char* name, double& value) = 0;
    virtual void Field(const char* name, std::string& value) = 0;
    virtual void Field(const char* name, Vector2& value) = 0;
    virtual void Field(const char* name, Vector3& value) = 0;
    virtual void Field(const char* name, Vector4& value) = 0;
    virtual void Field(const char* name, Quaternion& value) = 0;
    virtual void Field(const char* name, Color& value) = 0;
    virtual void Field(const char* name, RefSlot slot) = 0;
    virtual void Field(const char* name, ResourceSlot& value) = 0;

    // Arrays: a reader sets `size` from its data and returns false when the field is absent; the
    // elements are then visited in order with a null name. Records nest the same way.
    virtual bool BeginArray(const char* name, size_t& size) = 0;
    virtual void EndArray() = 0;
    virtual bool BeginRecord(const char* name) = 0;
    virtual void EndRecord() = 0;

    template <class T>
    void operator()(const char* name, T& value) {
        if constexpr (std::is_enum_v<T>) {
            int32_t raw = static_cast<int32_t>(value);
            Field(name, raw);
            value = static_cast<T>(raw);
        } else if constexpr (std::is_same_v<T, uint32_t>) {
            int64_t raw = value;
            Field(name, raw);
            value = static_cast<uint32_t>(raw);
        } else if constexpr (IsVector<T>::value) {
            size_t size = value.size();
            if (BeginArray(name, size)) {
                value.resize(size);
                for (auto& element : value) (*this)(nullptr, element);
                EndArray();
            }
        } else if constexpr (IsStdArray<T>::value) {
            size_t size = value.size();
            if (BeginArray(name, size)) {
                for (size_t i = 0; i < value.size() && i < size; ++i) (*this)(nullptr, value[i]);
                EndArray();
            }
        } else if constexpr (IsRef<T>::value) {
            Field(name, MakeSlot(value));
        } else if constexpr (HasVisitFields<T>) {
            if (BeginRecord(name)) {
                value.VisitFields(*this);
                EndRecord();
            }
        } else {
            Field(name, value);
        }
    }

private:
    template <class T> struct IsVector : std::false_type {};
    template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
    template <class T> struct IsStdArray : std::false_type {};
    template <class T, size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};
    template <class T> struct IsRef : std::false_type {};
    template <class T> struct IsRef<Ref<T>> : std::true_type {};

    template <class T>
    static RefSlot MakeSlot(Ref<T>& ref) {
        RefSlot slot;
        slot.Field = &ref;
        slot.Get = [](const void* field) -> Object* { return static_cast<const Ref<T>*>(field)->Get(); };
        slot.Assign = [](void* field, Object* target) { return static_cast<Ref<T>*>(field)->AssignFrom(target); };
        return slot;
    }
};

} // namespace podium
