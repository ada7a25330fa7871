/*
 * Turns a broken rule into a printed line and an abort, so a check here returns only when its rule
 * holds. Some checks read the raw text, some a LogCapture, and one walks a component's fields with
 * a visitor that goes down into lists and records. ScratchFolder gives the process a directory of
 * its own, which a harness fills through Write or CopyShippedAssets before the loader reads from
 * it.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace Fuzz {

void Fail(std::string_view harness, std::string_view what) {
    // A string_view need not end in a NUL, so each is printed by its length, which printf takes as
    // an int.
    std::fprintf(stderr, "fuzz %.*s: %.*s\n", static_cast<int>(harness.size()), harness.data(),
                 static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

bool HasDuplicateKey(std::string_view text) {
    // One key set for each object still open, innermost last. {"a":{"a":1}} is therefore no
    // repeat, while {"a":1,"a":2} is.
    std::vector<std::set<std::string>> open;
    bool repeated = false;
    const auto note = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start) {
            open.emplace_back();
        } else if (event == Event::object_end) {
            if (!open.empty()) open.pop_back();
        } else if (event == Event::key && !open.empty()) {
            repeated = !open.back().insert(parsed.get<std::string>()).second || repeated;
        }
        return true;
    };
    // With exceptions off, malformed text ends the parse quietly, and a repeat noted before the
    // bad place still counts.
    const nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), note, false);
    (void)parsed;
    return repeated;
}

void ExpectPlainJson(std::string_view harness, std::string_view text) {
    if (HasNul(text)) Fail(harness, "a file with a NUL byte was accepted");
    if (HasDuplicateKey(text)) Fail(harness, "a file listing a key twice in one object was accepted");
}

ScratchFolder::ScratchFolder(std::string_view harness) {
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error)) base = std::filesystem::temp_directory_path();
    path = base / ("tb_fuzz_" + std::string(harness) + "_" + std::to_string(::getpid()));
    // Fail aborts without running static destructors, so a folder can outlive its process. A later
    // process with the same id must not find the old files.
    std::filesystem::remove_all(path, error);
    std::filesystem::create_directories(path);
}

ScratchFolder& ScratchFolder::Of(std::string_view harness) {
    // Built once: only the first call's name counts, and a later call with another name gets the
    // same folder.
    static ScratchFolder folder(harness);
    return folder;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::filesystem::path ScratchFolder::CopyShippedAssets(std::string_view subfolder) {
    const std::filesystem::path shipped = TB_SOURCE_ASSET_DIR;
    const std::filesystem::path root = path / "assets";
    std::filesystem::create_directories(root / subfolder);
    // An empty subfolder leaves both paths at their roots, so the whole tree is copied.
    // Overwriting lets a second call replace files instead of throwing.
    std::filesystem::copy(
        shipped / subfolder, root / subfolder,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    return root;
}

void ScratchFolder::Write(const std::filesystem::path& relative, std::string_view bytes) const {
    // An absolute path on the right of / would replace the folder, so callers must pass a relative
    // one.
    const std::filesystem::path file = path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last bytes, so a full disk shows in the stream state only after this.
    out.close();
    if (!out) Fail("support", "cannot write " + file.string());
}

std::string Dump(const Platform::LogCapture& capture) {
    std::string out;
    for (const Platform::LogCapture::Line& line : capture.Lines()) {
        out += "\n  ";
        out += Platform::ToString(line.level);
        out += ": ";
        out += line.text;
    }
    return out.empty() ? " (no line)" : out;
}

namespace {

bool StartsWithSyntaxPosition(std::string_view rest) {
    // "line L, column C (byte B): message"
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') ++i;
        return i > from;
    };
    const auto literal = [&](std::string_view word) {
        if (rest.substr(i, word.size()) != word) return false;
        i += word.size();
        return true;
    };
    return literal("line ") && digits() && literal(", column ") && digits() && literal(" (byte ") &&
           digits() && literal("): ") && i < rest.size();
}

}  // namespace

void ExpectOneError(std::string_view harness, const Platform::LogCapture& capture, std::string_view prefix,
                    std::string_view syntaxForm) {
    const auto& lines = capture.Lines();
    // The count is tested first, so lines[0] is read only when it exists.
    if (lines.size() != 1 || lines[0].level != Platform::LogLevel::Error)
        Fail(harness, "a refused file must log exactly one error line, got:" + Dump(capture));
    const std::string_view text = lines[0].text;
    if (!text.starts_with(prefix))
        Fail(harness, "the error line must start with \"" + std::string(prefix) + "\":" + Dump(capture));
    const std::string_view rest = text.substr(prefix.size());
    const bool pointer = rest.starts_with("/") && rest.find(": expected ") != std::string_view::npos;
    // Any text starts with an empty string, so an empty syntaxForm must be ruled out before the
    // comparison or it would let every line pass.
    const bool syntax =
        StartsWithSyntaxPosition(rest) || (!syntaxForm.empty() && rest.starts_with(syntaxForm));
    if (!pointer && !syntax)
        Fail(harness,
             "the error line must name a JSON pointer (or the syntax error's place):" + Dump(capture));
}

void ExpectNoError(std::string_view harness, const Platform::LogCapture& capture) {
    for (const Platform::LogCapture::Line& line : capture.Lines())
        if (line.level == Platform::LogLevel::Error)
            Fail(harness, "an accepted file must log no error:" + Dump(capture));
}

namespace {

// Builds a readable place while it descends: from "Probe", the weight in the second of its records
// is reported as "Probe.records/1.weight".
class FiniteCheck : public Platform::FieldVisitor {
public:
    FiniteCheck(std::string_view harnessName, std::string path)
        : harness(harnessName), where(std::move(path)) {}

    void Visit(const char* name, const Platform::FieldRef& field) override {
        Check(where + "." + name, field);
    }

private:
    void Expect(const std::string& at, const float* values, int count) {
        for (int i = 0; i < count; ++i)
            if (!std::isfinite(values[i])) Fail(harness, "accepted field " + at + " is not finite");
    }
    void Check(const std::string& at, const Platform::FieldRef& field) {
        using Platform::FieldKind;
        switch (field.kind) {
            case FieldKind::Float:
                Expect(at, &field.As<float>(), 1);
                break;
            case FieldKind::Double:
                if (!std::isfinite(field.As<double>()))
                    Fail(harness, "accepted field " + at + " is not finite");
                break;
            case FieldKind::Vec2:
                // The vector cases pass the address of x and rely on the components lying one
                // after another in memory.
                Expect(at, &field.As<Platform::Vector2>().x, 2);
                break;
            case FieldKind::Vec3:
                Expect(at, &field.As<Platform::Vector3>().x, 3);
                break;
            case FieldKind::Vec4:
                Expect(at, &field.As<Platform::Vector4>().x, 4);
                break;
            case FieldKind::Quat: {
                const Platform::Quaternion& q = field.As<Platform::Quaternion>();
                // Copied out by name, so the check doesn't depend on the order in which the type
                // stores its components.
                const float values[] = {q.x, q.y, q.z, q.w};
                Expect(at, values, 4);
                break;
            }
            case FieldKind::Rgba: {
                const Platform::Color& c = field.As<Platform::Color>();
                const float values[] = {c.r, c.g, c.b, c.a};
                Expect(at, values, 4);
                break;
            }
            case FieldKind::List: {
                const std::size_t size = field.List().size(field.data);
                for (std::size_t i = 0; i < size; ++i)
                    Check(at + "/" + std::to_string(i), field.List().element(field.data, i));
                break;
            }
            case FieldKind::Record: {
                FiniteCheck inner(harness, at);
                field.VisitRecord(inner);
                break;
            }
            // Other kinds pass unchecked. A new kind that holds floating-point numbers needs its
            // own case above, as nothing here would report its absence.
            default:
                break;
        }
    }

    std::string_view harness;
    std::string where;
};

}  // namespace

void ExpectFiniteFields(std::string_view harness, Platform::Component& component, const std::string& where) {
    FiniteCheck check(harness, where);
    component.VisitFields(check);
}

// The root must not be null. Children are pushed in index order and popped from the end, so
// siblings come last first: a root with A and B, where A holds C, is visited as root, B, A, C.
// Children are read after the visit, so the callback must not free the object it is given.
void ForEachObject(Platform::SceneObject* root, const std::function<void(Platform::SceneObject*)>& visit) {
    std::vector<Platform::Transform*> stack{root->GetTransform()};
    while (!stack.empty()) {
        Platform::Transform* transform = stack.back();
        stack.pop_back();
        visit(transform->GetSceneObject());
        for (int i = 0; i < transform->ChildCount(); ++i) stack.push_back(transform->GetChild(i));
    }
}

}  // namespace Fuzz
