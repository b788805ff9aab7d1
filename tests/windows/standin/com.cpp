// The stand-in's log and the plumbing of its COM objects.
#include <cstdio>
#include <cstdlib>

#include "standin.h"

namespace standin {
namespace {

// The log's file, named by QUORVEL_STANDIN_LOG; without it nothing is logged.
FILE* logFile() {
    static FILE* file = [] {
        const wchar_t* path = _wgetenv(L"QUORVEL_STANDIN_LOG");
        return path != nullptr && *path != L'\0' ? _wfopen(path, L"ab") : nullptr;
    }();
    return file;
}

int& stillHeld() {
    static int count = 0;
    return count;
}

std::map<std::string, int>& aliveByKind() {
    static std::map<std::string, int> alive;
    return alive;
}

template <std::size_t Slot>
HRESULT STDMETHODCALLTYPE unexpectedCall(void* face) {
    log("unexpected-call").with("object", self<Object>(face)->kind()).with("slot", unsigned{Slot});
    return E_NOTIMPL;
}

template <std::size_t... Slots>
std::array<void*, sizeof...(Slots)> unexpectedCallTable(std::index_sequence<Slots...>) {
    return {reinterpret_cast<void*>(&unexpectedCall<Slots>)...};
}

}  // namespace

std::string utf8(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::wstring wide(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

Entry::Entry(std::string_view event) : text_("{\"event\":" + jsonString(event)) {}

Entry::~Entry() {
    if (FILE* file = logFile()) {
        const std::string line = text_ + "}\n";
        std::fwrite(line.data(), 1, line.size(), file);
        std::fflush(file);
    }
}

Entry& Entry::with(std::string_view name, std::string_view value) {
    text_ += "," + jsonString(name) + ":" + jsonString(value);
    return *this;
}

Entry& Entry::with(std::string_view name, std::wstring_view value) {
    return with(name, std::string_view(utf8(value)));
}

Entry& Entry::with(std::string_view name, const wchar_t* value) {
    if (value == nullptr) {
        return withRaw(name, "null");
    }
    return with(name, std::wstring_view(value));
}

Entry& Entry::with(std::string_view name, long long value) {
    return withRaw(name, std::to_string(value));
}

Entry& Entry::with(std::string_view name, bool value) {
    return withRaw(name, value ? "true" : "false");
}

Entry& Entry::withHresult(std::string_view name, HRESULT value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return with(name, std::string_view(text));
}

Entry& Entry::withRaw(std::string_view name, std::string_view json) {
    text_ += "," + jsonString(name) + ":" + std::string(json);
    return *this;
}

void closeLog() {
    if (FILE* file = logFile()) {
        std::fflush(file);
    }
}

Object::Object(const char* kind, const void* vtable, std::vector<const IID*> interfaces)
    : face_{vtable, this}, kind_(kind), interfaces_(std::move(interfaces)) {
    ++aliveByKind()[kind_];
}

Object::~Object() {
    --aliveByKind()[kind_];
}

ULONG Object::release() {
    const ULONG left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT Object::query(REFIID id, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (IsEqualIID(id, IID_IUnknown)) {
        addRef();
        *out = &face_;
        return S_OK;
    }
    for (const IID* offered : interfaces_) {
        if (IsEqualIID(id, *offered)) {
            addRef();
            *out = &face_;
            return S_OK;
        }
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

const std::map<std::string, int>& Object::alive() {
    return aliveByKind();
}

HRESULT copyForCaller(std::wstring_view text, LPWSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (*out == nullptr) {
        return E_OUTOFMEMORY;
    }
    text.copy(*out, text.size());
    (*out)[text.size()] = L'\0';
    return S_OK;
}

const std::array<void*, kMostSlots>& unexpectedCalls() {
    static const std::array<void*, kMostSlots> table =
        unexpectedCallTable(std::make_index_sequence<kMostSlots>());
    return table;
}

void released(ULONG referencesLeft) {
    if (referencesLeft != 0) {
        ++stillHeld();
    }
}

int handlersStillHeld() {
    return stillHeld();
}

}  // namespace standin
