// A stand-in for the WebView2 runtime and its loader, for the Windows tests
// only (never shipped): built as WebView2Loader.dll and put beside a copy of
// the real program, it lets that program run end to end under Wine, which
// has no runtime. It implements the loader's exports and the environment,
// controller, web view and settings interfaces the shell uses, writes every
// call and answer to a log of JSON lines, and drives the events a user's
// page would raise (see runtime.cpp for what it is told through the
// environment). The objects are written against the SDK's C interfaces: each
// vtable starts as stubs that log an unexpected call, and only the methods a
// shell may call are filled in.
#pragma once

#define CINTERFACE
#define COBJMACROS
#include <windows.h>
// windows.h first: the SDK's header relies on its types.
#include <WebView2.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

std::string utf8(std::wstring_view text);
std::wstring wide(std::string_view text);

// One line of the log: {"event": name, ...}, written when it goes out of scope.
class Entry {
  public:
    explicit Entry(std::string_view event);
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry();
    Entry& with(std::string_view name, std::string_view value);
    Entry& with(std::string_view name, std::wstring_view value);
    Entry& with(std::string_view name, const char* value) {
        return with(name, std::string_view(value));
    }
    Entry& with(std::string_view name, const wchar_t* value);
    Entry& with(std::string_view name, long long value);
    Entry& with(std::string_view name, int value) {
        return with(name, static_cast<long long>(value));
    }
    Entry& with(std::string_view name, unsigned value) {
        return with(name, static_cast<long long>(value));
    }
    Entry& with(std::string_view name, bool value);
    Entry& withHresult(std::string_view name, HRESULT value);
    // A JSON value written as it stands (an array or object built by the caller).
    Entry& withRaw(std::string_view name, std::string_view json);

  private:
    std::string text_;
};

inline Entry log(std::string_view event) {
    return Entry(event);
}
std::string jsonString(std::string_view text);
void closeLog();

class Object;

// What an interface pointer points at: the vtable, then the object behind it.
struct Face {
    const void* lpVtbl;
    Object* self;
};

// A COM object of the stand-in: one vtable, the interfaces it answers to, a
// reference count, and a count of the objects of its kind still alive, which
// the log reports when the runtime is unloaded.
class Object {
  public:
    Object(const char* kind, const void* vtable, std::vector<const IID*> interfaces);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    template <typename Interface>
    Interface* as() {
        return reinterpret_cast<Interface*>(&face_);
    }
    const char* kind() const { return kind_; }
    ULONG addRef() { return ++references_; }
    ULONG release();
    HRESULT query(REFIID id, void** out);

    static const std::map<std::string, int>& alive();

  private:
    Face face_;
    const char* kind_;
    std::vector<const IID*> interfaces_;
    ULONG references_ = 1;
};

template <typename T>
T* self(const void* face) {
    return static_cast<T*>(reinterpret_cast<const Face*>(face)->self);
}

// Owns one reference to a stand-in object.
template <typename T>
class Ref {
  public:
    Ref() = default;
    // Takes over the reference a new object is made with.
    static Ref adopt(T* object) {
        Ref ref;
        ref.object_ = object;
        return ref;
    }
    explicit Ref(T* object) : object_(object) {
        if (object_ != nullptr) {
            object_->addRef();
        }
    }
    Ref(const Ref& other) : Ref(other.object_) {}
    Ref& operator=(Ref other) {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() { reset(); }
    void reset() {
        if (object_ != nullptr) {
            std::exchange(object_, nullptr)->release();
        }
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    T* object_ = nullptr;
};

// Hands `object` out through `out` with a reference of the caller's own.
template <typename Interface, typename T>
HRESULT giveOut(T* object, Interface** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (object != nullptr) {
        object->addRef();
        *out = object->template as<Interface>();
    } else {
        *out = nullptr;
    }
    return S_OK;
}

HRESULT copyForCaller(std::wstring_view text, LPWSTR* out);

// A method no shell is expected to call: logs it with its vtable slot.
constexpr std::size_t kMostSlots = 320;
const std::array<void*, kMostSlots>& unexpectedCalls();

template <typename Vtbl>
Vtbl vtableBase() {
    static_assert(sizeof(Vtbl) % sizeof(void*) == 0 && sizeof(Vtbl) <= kMostSlots * sizeof(void*));
    Vtbl table;
    std::memcpy(&table, unexpectedCalls().data(), sizeof table);
    table.QueryInterface = [](auto* face, auto id, auto out) {
        return self<Object>(face)->query(id, out);
    };
    table.AddRef = [](auto* face) { return self<Object>(face)->addRef(); };
    table.Release = [](auto* face) { return self<Object>(face)->release(); };
    return table;
}

// Fills a vtable slot with a member of the object behind the face.
#define STANDIN_BIND(table, Class, method, member)       \
    (table).method = [](auto* face, auto... arguments) { \
        return self<Class>(face)->member(arguments...);  \
    }

// A handler the shell still holds when the runtime lets go of it: counted,
// and reported when the runtime is unloaded.
void released(ULONG referencesLeft);
int handlersStillHeld();

// Handlers the shell registered for one event, each holding a reference.
template <typename Handler>
class Event {
  public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() { clear(); }

    HRESULT add(Handler* handler, EventRegistrationToken* token) {
        if (handler == nullptr || token == nullptr) {
            return E_POINTER;
        }
        handler->lpVtbl->AddRef(handler);
        token->value = ++lastToken();
        handlers_.emplace_back(token->value, handler);
        return S_OK;
    }
    HRESULT remove(EventRegistrationToken token) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->first == token.value) {
                Handler* handler = it->second;
                handlers_.erase(it);
                released(handler->lpVtbl->Release(handler));
                return S_OK;
            }
        }
        return S_OK;  // as the runtime: removing an unknown token is no error
    }
    // Calls every handler with `sender` and `args`, each kept alive meanwhile.
    template <typename Sender, typename Args>
    void raise(Sender* sender, Args* args) {
        std::vector<Handler*> calling;
        for (const auto& [token, handler] : handlers_) {
            handler->lpVtbl->AddRef(handler);
            calling.push_back(handler);
        }
        for (Handler* handler : calling) {
            handler->lpVtbl->Invoke(handler, sender, args);
            handler->lpVtbl->Release(handler);
        }
    }
    void clear() {
        for (const auto& [token, handler] : handlers_) {
            released(handler->lpVtbl->Release(handler));
        }
        handlers_.clear();
    }
    std::size_t size() const { return handlers_.size(); }

  private:
    static INT64& lastToken() {
        static INT64 token = 0;
        return token;
    }
    std::vector<std::pair<INT64, Handler*>> handlers_;
};

}  // namespace standin
