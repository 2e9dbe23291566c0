#include "persist/SaveData.h"

#include "persist/AtomicFile.h"
#include "persist/ValueText.h"
#include "runtime/Log.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <utility>

namespace hx {
namespace {

// Type attribute texts and the names recorded in serializedTypes. Reader and
// writer share these; a kind's recorded name must never change, old files
// carry it.
constexpr const char* kIntType = "xsd:int";
constexpr const char* kBoolType = "xsd:boolean";
constexpr const char* kDateTimeType = "xsd:dateTime";
constexpr const char* kGameModeType = "GameMode";
constexpr const char* kDateTimeKindName = "Hexrise.DateTime";
constexpr const char* kGameModeKindName = "Hexrise.GameMode";

// Per document, so that a hostile file with many bad rows cannot flood the log.
constexpr int kMaxRowWarnings = 16;

const char* KindLabel(std::size_t index) {
    switch (index) {
        case 0:
            return "int";
        case 1:
            return "bool";
        case 2:
            return "date-time";
        case 3:
            return "GameMode";
    }
    return "?";
}

// The recorded name of a non-primitive kind, nullptr for int and bool.
const char* RecordedKindName(const SaveValue& value) {
    // Hands out the shared constants themselves, because ToXml tells kinds apart by comparing
    // pointers, not texts.
    if (std::holds_alternative<DateTime>(value)) return kDateTimeKindName;
    if (std::holds_alternative<GameMode>(value)) return kGameModeKindName;
    return nullptr;
}

// A function-local static is built on first use, so the folder can be asked for or set even while
// other globals are still being initialised.
std::string& AssetFolderStorage() {
    static std::string folder = ".";
    return folder;
}

// Character data for element text. Carriage returns and other control
// characters go out as references, since a reader folds a raw CR into LF.
void AppendEscaped(std::string& out, std::string_view text) {
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\t':
            case '\n':
                out += ch;
                break;
            default:
                if (c < 0x20) {
                    out += "&#";
                    if (c >= 10) out += static_cast<char>('0' + c / 10);
                    out += static_cast<char>('0' + c % 10);
                    out += ';';
                } else {
                    out += ch;
                }
        }
    }
}

// "<indent><name>text</name>\n", or "<indent><name />\n" for empty text.
void AppendTextElement(std::string& out, std::string_view indent, std::string_view name,
                       std::string_view text) {
    out += indent;
    out += '<';
    out += name;
    // child_value() yields an empty string for such an element, so an empty key or file name
    // survives the round trip.
    if (text.empty()) {
        out += " />\n";
        return;
    }
    out += '>';
    AppendEscaped(out, text);
    out += "</";
    out += name;
    out += ">\n";
}

// The value text goes out unescaped, which holds because the formatters produce just letters,
// digits and the signs of numbers and dates. A new kind with free text would need AppendEscaped.
// Each type written here must have its branch in ReadValue.
void AppendValueElement(std::string& out, const SaveValue& value) {
    out += "      <value xsi:type=\"";
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        out += kIntType;
        out += "\">";
        out += FormatSaveInt(*i);
    } else if (const auto* b = std::get_if<bool>(&value)) {
        out += kBoolType;
        out += "\">";
        out += FormatSaveBool(*b);
    } else if (const auto* d = std::get_if<DateTime>(&value)) {
        out += kDateTimeType;
        out += "\">";
        out += FormatSaveDateTime(*d);
    } else {
        // Set admits only named members, so the name exists.
        out += kGameModeType;
        out += "\">";
        out += GameModeName(std::get<GameMode>(value));
    }
    out += "</value>\n";
}

// The extension of the file name in `path`: from its last '.' on, or empty.
std::string_view ExtensionOf(std::string_view path) {
    // The folder part is cut off first, so that a dot in it does not count: "saves.v2/board" has
    // no extension, "saves/board.uml.bak" has ".bak".
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// Reads one row's value by its type attribute; false when the text does not
// fit, with `why` saying so.
bool ReadValue(std::string_view type, std::string_view text, SaveValue& out, std::string& why) {
    // Types are compared as literal text, prefix included, and a missing attribute arrives as an
    // empty type and ends in the last branch. In the other branches `why` first holds just the end
    // of the sentence; the quoted text is put before it at the bottom, as in "'12x' is not a
    // 32-bit int".
    if (type == kIntType) {
        std::int32_t v = 0;
        if (ParseSaveInt(text, v)) {
            // The local's own type picks the variant's alternative, so the attribute decides the
            // kind and not the look of the text: "1" is the int 1 as xsd:int and true as
            // xsd:boolean.
            out = v;
            return true;
        }
        why = "is not a 32-bit int";
    } else if (type == kBoolType) {
        bool v = false;
        if (ParseSaveBool(text, v)) {
            out = v;
            return true;
        }
        why = "is not a truth value";
    } else if (type == kDateTimeType) {
        DateTime v;
        if (ParseSaveDateTime(text, v)) {
            out = v;
            return true;
        }
        why = "is not a valid date and time";
    } else if (type == kGameModeType) {
        GameMode v = GameMode::Default;
        if (ParseGameModeName(text, v)) {
            out = v;
            return true;
        }
        why = "is not a GameMode name";
    } else {
        why = QuotedForLog(text) + " has the unknown type " + QuotedForLog(type);
        return false;
    }
    why = QuotedForLog(text) + " " + why;
    return false;
}

// Reads row elements into a store as a document's rows: a row without key or
// value, or whose value does not fit its kind, is skipped; a repeated key keeps
// its last value. Every such row is logged, at most kMaxRowWarnings lines per
// document and then a count.
class RowTaker {
  public:
    RowTaker(SaveData& store, const std::string& source) : store_(store), source_(source) {}

    void Take(pugi::xml_node row) {
        pugi::xml_node key = row.child("key");
        if (!key) {
            Skip("a row without key");
            return;
        }
        pugi::xml_node value = row.child("value");
        if (!value) {
            Skip("row " + QuotedForLog(key.child_value()) + ": no value");
            return;
        }
        SaveValue read;
        std::string why;
        if (!ReadValue(value.attribute("xsi:type").value(), value.child_value(), read, why)) {
            Skip("row " + QuotedForLog(key.child_value()) + ": the value " + why);
            return;
        }
        if (store_.HasKey(key.child_value())) {
            ++repeated_;
            Note("row " + QuotedForLog(key.child_value()) +
                 " comes again; the earlier value is dropped");
        }
        store_.Set(key.child_value(), read);
    }
    // `what` names a row that could not be read as a row at all.
    void Skip(const std::string& what) {
        ++skipped_;
        Note("skipped " + what);
    }
    void Finish(LoadDetails* details) {
        if (skipped_ + repeated_ > kMaxRowWarnings) {
            Log::Warning("save data " + source_ + ": skipped " + std::to_string(skipped_) +
                         " rows and dropped " + std::to_string(repeated_) +
                         " repeated ones in all");
        }
        if (details != nullptr) {
            details->skippedRows = skipped_;
            details->repeatedKeys = repeated_;
        }
    }

  private:
    void Note(const std::string& what) {
        if (skipped_ + repeated_ <= kMaxRowWarnings) {
            Log::Warning("save data " + source_ + ": " + what);
        }
    }

    SaveData& store_;
    const std::string& source_;
    int skipped_ = 0;
    int repeated_ = 0;
};

std::unique_ptr<SaveData> ParseDocument(std::string_view xml, LoadStatus* status,
                                        LoadDetails* details, const std::string& source) {
    auto give = [&](LoadStatus s) {
        if (status != nullptr) *status = s;
    };
    auto refuse = [&](const std::string& why) {
        Log::Warning("save data " + source + " is unreadable: " + why);
        give(LoadStatus::Unreadable);
        return std::unique_ptr<SaveData>();
    };

    if (xml.size() > SaveData::kMaxFileBytes) {
        return refuse(std::to_string(xml.size()) + " bytes, more than " +
                      std::to_string(SaveData::kMaxFileBytes));
    }
    pugi::xml_document doc;
    // A key or name of white space only is the element's single child; keep it.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), options);
    if (!parsed) {
        return refuse(std::string("not well-formed XML (") + parsed.description() + " at byte " +
                      std::to_string(parsed.offset) + ")");
    }
    // The root: the declaration, when present, is not an element.
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "SaveData") != 0) {
        return refuse("the root element is " + QuotedForLog(root.name()) + ", not 'SaveData'");
    }
    pugi::xml_node types = root.child("serializedTypes");
    if (!types) return refuse("no serializedTypes element");
    pugi::xml_node data = root.child("serializedData");
    if (!data) return refuse("no serializedData element");

    auto store = std::make_unique<SaveData>();
    if (pugi::xml_node name = root.child("fileName")) store->fileName = name.child_value();
    // Rows are read by their type attribute alone, so a kind this build does
    // not know costs nothing but a note.
    int unknownKinds = 0;
    for (pugi::xml_node type : types.children("string")) {
        std::string name = type.child_value();
        if (name != kDateTimeKindName && name != kGameModeKindName && ++unknownKinds == 1) {
            Log::Warning("save data " + source + " lists the unknown kind " + QuotedForLog(name));
        }
        store->serializedTypes.push_back(std::move(name));
    }
    if (unknownKinds > 1) {
        Log::Warning("save data " + source + " lists " + std::to_string(unknownKinds) +
                     " unknown kinds");
    }

    RowTaker rows(*store, source);
    for (pugi::xml_node row : data.children("DataContainer")) rows.Take(row);
    rows.Finish(details);
    give(LoadStatus::Ok);
    return store;
}

// Where the next `tag` (an element's opening, such as "<DataContainer")
// followed by '>', '/' or white space lies in `xml` from `from` on; npos when
// none.
std::size_t FindTag(std::string_view xml, std::string_view tag, std::size_t from) {
    while ((from = xml.find(tag, from)) != std::string_view::npos) {
        const std::size_t after = from + tag.size();
        if (after < xml.size() && std::strchr("> \t\r\n/", xml[after]) != nullptr &&
            xml[after] != '\0') {
            return from;
        }
        from = after;
    }
    return from;
}

}  // namespace

std::string QuotedForLog(std::string_view text) {
    // The limit counts bytes of the input, not of the result: a control byte uses up one of the 60
    // but prints as four characters.
    constexpr std::size_t kMax = 60;
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A line feed inside a key would split the log line; it comes out as \x0a, its high half 0
        // and its low half 10 each looked up in kHex.
        if (c < 0x20 || c == 0x7f) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kMax) out += "...";
    out += "'";
    return out;
}

SaveData::SaveData() : SaveData("SavedData") {}

// The first fileName is the member, the one in the parentheses is the parameter, which hides the
// member there.
SaveData::SaveData(std::string fileName) : fileName(std::move(fileName)) {}

void SaveData::Set(const std::string& key, const SaveValue& value) {
    if (key.find('\0') != std::string::npos) {
        throw std::invalid_argument("save data keys cannot hold a NUL character");
    }
    SaveValue stored = value;
    if (const auto* mode = std::get_if<GameMode>(&value); mode != nullptr && !GameModeName(*mode)) {
        throw std::invalid_argument("GameMode " + std::to_string(static_cast<int>(*mode)) +
                                    " for " + QuotedForLog(key) + " is none of its members");
    }
    if (const auto* date = std::get_if<DateTime>(&value)) {
        DateTime normalized = NormalizedForSave(*date);
        if (normalized.ticks != date->ticks || (date->kind == DateTime::Kind::Local &&
                                                normalized.offsetMinutes != date->offsetMinutes)) {
            Log::Warning("save data: the date for " + QuotedForLog(key) +
                         " lies outside 0001..9999 or +-14:00; stored clamped");
        }
        stored = normalized;
    }
    auto [it, inserted] = rowIndex.try_emplace(key, rows.size());
    if (inserted) {
        rows.push_back({key, std::move(stored)});
    } else {
        rows[it->second].value = std::move(stored);
    }
}

void SaveData::Set(const std::string& /*key*/, const Component& /*component*/) {
    throw std::invalid_argument("Cannot serialize classes derived from Component!");
}

// Get, HasKey and both TryGetValue forms rest on this lookup. The pointer leads into `rows`, and a
// Set that adds a row may move them.
const SaveValue* SaveData::Find(const std::string& key) const {
    auto it = rowIndex.find(key);
    return it == rowIndex.end() ? nullptr : &rows[it->second].value;
}

const SaveValue& SaveData::Get(const std::string& key) const {
    const SaveValue* value = Find(key);
    if (value == nullptr) throw std::out_of_range("save data has no row " + QuotedForLog(key));
    return *value;
}

bool SaveData::HasKey(const std::string& key) const {
    return Find(key) != nullptr;
}

// For a SaveValue result the compiler prefers this overload to the template of the same name,
// whose static_assert would reject that type.
bool SaveData::TryGetValue(const std::string& key, SaveValue& result) const {
    if (const SaveValue* value = Find(key)) {
        result = *value;
        return true;
    }
    result = SaveValue{};
    return false;
}

// GetValue can end without a return because this does not return. Asking an int row for a bool
// gives "holds a int, not a bool".
void SaveData::ThrowWrongKind(const std::string& key, const SaveValue& stored,
                              std::size_t askedKind) {
    throw std::invalid_argument("save data row " + QuotedForLog(key) + " holds a " +
                                KindLabel(stored.index()) + ", not a " + KindLabel(askedKind));
}

std::string SaveData::ToXml() const {
    std::vector<const char*> kinds;
    for (const DataContainer& row : rows) {
        const char* name = RecordedKindName(row.value);
        if (name == nullptr) continue;
        bool known = false;
        for (const char* k : kinds) known = known || k == name;
        if (!known) kinds.push_back(name);
    }

    std::string out;
    out.reserve(320 + rows.size() * 110);
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    out +=
        "<SaveData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n";
    AppendTextElement(out, "  ", "fileName", fileName);
    if (kinds.empty()) {
        out += "  <serializedTypes />\n";
    } else {
        out += "  <serializedTypes>\n";
        for (const char* k : kinds) AppendTextElement(out, "    ", "string", k);
        out += "  </serializedTypes>\n";
    }
    if (rows.empty()) {
        out += "  <serializedData />\n";
    } else {
        out += "  <serializedData>\n";
        for (const DataContainer& row : rows) {
            out += "    <DataContainer>\n";
            AppendTextElement(out, "      ", "key", row.key);
            AppendValueElement(out, row.value);
            out += "    </DataContainer>\n";
        }
        out += "  </serializedData>\n";
    }
    out += "</SaveData>\n";
    return out;
}

namespace {

// What this process last wrote to each path, with the file's identity just
// after, so that a save of the same bytes costs a stat instead of a read.
// A file changed by anyone else since has another identity and is read.
struct Written {
    std::string bytes;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
};

std::mutex& WrittenMutex() {
    static std::mutex m;
    return m;
}
// Whoever uses the map or an iterator into it must hold WrittenMutex(), as Remember and Holds do.
std::unordered_map<std::string, Written>& WrittenFiles() {
    static std::unordered_map<std::string, Written> files;
    return files;
}

// Device and inode tell of another file put at the path, size and time of a write in place. The
// nanoseconds matter because two writes of equal length can fall within one second.
bool SameFile(const struct stat& st, const Written& w) {
    return st.st_dev == w.dev && st.st_ino == w.ino && st.st_size == w.size &&
           st.st_mtim.tv_sec == w.mtime.tv_sec && st.st_mtim.tv_nsec == w.mtime.tv_nsec;
}

void Remember(const std::string& path, const std::string& bytes) {
    struct stat st {};
    std::lock_guard<std::mutex> lock(WrittenMutex());
    // Without a usable identity the entry goes, and the next Holds reads the file instead of
    // trusting old bytes.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        WrittenFiles().erase(path);
        return;
    }
    WrittenFiles()[path] = Written{bytes, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// Whether the file at `path` holds exactly `bytes`: from memory when this
// process wrote it last and nobody touched it since, else by reading it.
bool Holds(const std::string& path, const std::string& bytes) {
    {
        // The enclosing braces release the lock before Remember takes it again; std::mutex is not
        // recursive. They also keep the file read outside the lock.
        std::lock_guard<std::mutex> lock(WrittenMutex());
        auto it = WrittenFiles().find(path);
        if (it != WrittenFiles().end()) {
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && SameFile(st, it->second)) {
                // With the identity unchanged the remembered bytes stand for the file, so a
                // difference is also answered without a read.
                return it->second.bytes == bytes;
            }
            WrittenFiles().erase(it);
        }
    }
    if (!FileHoldsBytes(path, bytes)) return false;
    // After one successful comparison by reading, later saves of the same bytes need just a stat.
    Remember(path, bytes);
    return true;
}

}  // namespace

bool SaveData::Save(const std::string& path) {
    const std::string xml = ToXml();
    // The kinds are recorded only for the document; a written store keeps none.
    serializedTypes.clear();
    if (Holds(path, xml)) return true;
    if (!ReplaceFileAtomically(path, xml)) return false;
    // Reached after a successful replace alone, because an entry must describe bytes that are on
    // disk.
    Remember(path, xml);
    return true;
}

bool SaveData::Save() {
    return Save(AssetFolder() + "/" + fileName + extension);
}

std::unique_ptr<SaveData> SaveData::Load(const std::string& path, LoadStatus* status,
                                         LoadDetails* details) {
    // Early returns must not leave results of a previous call. With WrongExtension `read` stays at
    // Missing too, as nothing was read, so callers should go by the status.
    if (details != nullptr) *details = LoadDetails{};
    auto give = [&](LoadStatus s) {
        if (status != nullptr) *status = s;
        return std::unique_ptr<SaveData>();
    };
    // Presence first, then the name: a missing file is missing whatever it is called.
    struct stat st {};
    // ENOTDIR means that a folder in the path is really a file, so nothing can be there. Other
    // failures, such as a denied permission, go on and are judged by the read.
    if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        return give(LoadStatus::Missing);
    }
    // The comparison is exact, so "board.UML" is refused.
    if (ExtensionOf(path) != extension) {
        Log::Warning("save data '" + path + "' not read: its extension is not " + extension);
        return give(LoadStatus::WrongExtension);
    }
    std::string bytes, error;
    ReadFileResult read = ReadWholeFile(path, kMaxFileBytes, bytes, &error);
    if (details != nullptr) details->read = read;
    if (read == ReadFileResult::Missing) return give(LoadStatus::Missing);  // removed meanwhile
    if (read != ReadFileResult::Ok) {
        Log::Warning("save data '" + path + "' is unreadable: " + error);
        return give(LoadStatus::Unreadable);
    }
    auto store = ParseDocument(bytes, status, details, "'" + path + "'");
    // The move has to wait until parsing is done, since ParseDocument looks into `bytes`. A
    // refused document hands over its bytes as well.
    if (details != nullptr) details->bytes = std::move(bytes);
    return store;
}

std::unique_ptr<SaveData> SaveData::LoadFromStreamingAssets(const std::string& fileName,
                                                            LoadStatus* status) {
    return Load(AssetFolder() + "/" + fileName, status);
}

std::unique_ptr<SaveData> SaveData::Parse(std::string_view xml, LoadStatus* status,
                                          LoadDetails* details) {
    // `read` and `bytes` keep these defaults, Missing and empty, even when parsing succeeds.
    if (details != nullptr) *details = LoadDetails{};
    return ParseDocument(xml, status, details, "(in memory)");
}

std::unique_ptr<SaveData> SaveData::LoadOrSalvage(const std::string& path, bool& unreadable,
                                                  LoadDetails& details) {
    LoadStatus status = LoadStatus::Ok;
    auto store = Load(path, &status, &details);
    unreadable = store == nullptr && status == LoadStatus::Unreadable;
    if (!unreadable || details.read != ReadFileResult::Ok) return store;
    store = Salvage(details.bytes, "'" + path + "'", &details);
    if (store->Rows().empty()) store.reset();
    return store;
}

std::unique_ptr<SaveData> SaveData::Salvage(std::string_view xml, const std::string& source,
                                            LoadDetails* details) {
    if (details != nullptr) {
        details->skippedRows = 0;
        details->repeatedKeys = 0;
    }
    auto store = std::make_unique<SaveData>();
    if (xml.size() > kMaxFileBytes) return store;
    RowTaker rows(*store, source);
    constexpr std::string_view kOpen = "<DataContainer";
    constexpr std::string_view kClose = "</DataContainer";
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    constexpr std::size_t kNone = std::string_view::npos;
    // Each search goes on from where the last one ended, so that a hostile
    // file of many starts and no ends costs one pass, not one per start.
    std::size_t close = 0;  // the first end tag after `at`, once searched
    bool closeSearched = false;
    std::size_t at = FindTag(xml, kOpen, 0);
    while (at != kNone) {
        if (!closeSearched || close < at) {
            close = xml.find(kClose, at + kOpen.size());
            closeSearched = true;
        }
        if (close == kNone) {
            rows.Skip("a row cut short at byte " + std::to_string(at));
            break;
        }
        const std::size_t next = FindTag(xml, kOpen, at + kOpen.size());
        if (next != kNone && next < close) {
            rows.Skip("a row whose end is lost at byte " + std::to_string(at));
            at = next;
            continue;
        }
        const std::size_t end = xml.find('>', close + kClose.size());
        if (end == kNone) {
            rows.Skip("a row cut short at byte " + std::to_string(at));
            break;
        }
        const std::string_view element = xml.substr(at, end + 1 - at);
        pugi::xml_document doc;
        if (doc.load_buffer(element.data(), element.size(), options)) {
            rows.Take(doc.document_element());
        } else {
            rows.Skip("a row that is not well-formed at byte " + std::to_string(at));
        }
        at = FindTag(xml, kOpen, end + 1);
    }
    rows.Finish(details);
    return store;
}

void SaveData::SetAssetFolder(std::string folder) {
    AssetFolderStorage() = std::move(folder);
}

const std::string& SaveData::AssetFolder() {
    return AssetFolderStorage();
}

}  // namespace hx
