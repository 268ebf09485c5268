#include "pkg_pubspec/utils/yaml_reader.h"

#include <libfyaml.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace pkg_pubspec {

namespace {

constexpr std::size_t kMaxNodes = 100000;
constexpr std::size_t kMaxDepth = 100;
// Aliases may copy at most this much text, or ten times the input when that is more: a few
// bytes of aliases can otherwise ask for gigabytes.
constexpr std::size_t kMaxCopiedText = std::size_t(16) << 20;
constexpr std::size_t kCopiedTextPerInputByte = 10;
// Maps with more keys than this check for duplicates through a hash set.
constexpr std::size_t kLinearKeyCheck = 64;

struct DiagDeleter {
    void operator()(fy_diag* diag) const { fy_diag_destroy(diag); }
};
struct ParserDeleter {
    void operator()(fy_parser* parser) const { fy_parser_destroy(parser); }
};

// One event pulled from the parser, freed when it goes out of scope.
class Event {
public:
    explicit Event(fy_parser* parser) : parser_(parser), event_(fy_parser_parse(parser)) {}
    ~Event() {
        if (event_ != nullptr) {
            fy_parser_event_free(parser_, event_);
        }
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    fy_event* operator->() const { return event_; }
    explicit operator bool() const { return event_ != nullptr; }
    fy_event* get() const { return event_; }

private:
    fy_parser* parser_;
    fy_event* event_;
};

std::string_view tokenText(fy_token* token) {
    if (token == nullptr) {
        return {};
    }
    std::size_t length = 0;
    const char* text = fy_token_get_text(token, &length);
    return text != nullptr ? std::string_view(text, length) : std::string_view();
}

std::string position(fy_event* event) {
    const fy_mark* mark = fy_event_start_mark(event);
    if (mark == nullptr) {
        return {};
    }
    return " at line " + std::to_string(mark->line + 1) + ", column " +
           std::to_string(mark->column + 1);
}

// Where the first byte that is not part of well-formed UTF-8 lies; npos when there is none.
std::size_t invalidUtf8At(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            cp = c & 0x07;
        } else {
            return i;
        }
        if (i + length > s.size()) {
            return i;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) {
                return i;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode.
        if ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

// Builds the tree from the parser's events.
class TreeBuilder {
public:
    explicit TreeBuilder(std::string_view input)
        : input_(input),
          maxCopied_(std::max(kMaxCopiedText, input.size() * kCopiedTextPerInputByte)) {}

    void scalar(fy_event* event) {
        fy_token* value = event->scalar.value;
        const fy_scalar_style style = fy_token_scalar_style(value);
        std::string_view text;
        if (!directText(value, style, text)) {
            if (style == FYSS_LITERAL || style == FYSS_FOLDED) {
                checkBlockIndentation(value, event);
            }
            text = tokenText(value);
            if (!isValidUtf8(text)) {
                throw YamlError("YAML error" + position(event) + ": invalid UTF-8 in a scalar");
            }
        }
        const std::string_view tag = tokenText(event->scalar.tag);
        YamlNode::Kind kind = YamlNode::Kind::text;
        if (style == FYSS_PLAIN && tag != "!" && tag != "tag:yaml.org,2002:str") {
            kind = plainScalarKind(text);
        }
        countNodes(1, event);
        textBytes_ += text.size();
        YamlNode node(kind, std::string(text));
        if (event->scalar.anchor != nullptr) {
            remember(std::string(tokenText(event->scalar.anchor)), node, 1, 0, text.size(), event);
        }
        add(std::move(node), 0, event);
    }

    void start(fy_event* event, YamlNode::Kind kind, fy_token* anchor) {
        countNodes(1, event);
        if (stack_.size() + 1 > kMaxDepth) {
            throw YamlError("YAML error" + position(event) + ": nesting deeper than " +
                            std::to_string(kMaxDepth) + " levels");
        }
        Frame frame;
        frame.node.kind = kind;
        if (const fy_mark* mark = fy_event_start_mark(event)) {
            frame.column = mark->column;
        }
        frame.anchored = anchor != nullptr;
        frame.anchor = tokenText(anchor);
        frame.sizeBefore = nodes_ - 1;
        frame.bytesBefore = textBytes_;
        stack_.push_back(std::move(frame));
    }

    void end(fy_event* event) {
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        const std::size_t size = nodes_ - frame.sizeBefore;
        const std::size_t height = frame.childHeight + 1;
        if (frame.anchored) {
            remember(std::move(frame.anchor), frame.node, size, height,
                     textBytes_ - frame.bytesBefore, event);
        }
        add(std::move(frame.node), height, event);
    }

    void alias(fy_event* event) {
        const std::string_view name = tokenText(event->alias.anchor);
        for (auto it = anchors_.rbegin(); it != anchors_.rend(); ++it) {
            if (it->name == name) {
                countNodes(it->size, event);
                copyText(it->bytes, event);
                textBytes_ += it->bytes;
                if (stack_.size() + it->height > kMaxDepth) {
                    throw YamlError("YAML error" + position(event) + ": nesting deeper than " +
                                    std::to_string(kMaxDepth) + " levels");
                }
                add(YamlNode(it->node), it->height, event);
                return;
            }
        }
        throw YamlError("YAML error" + position(event) + ": unknown alias \"" + std::string(name) +
                        "\"");
    }

    void documentStart(fy_event* event) {
        if (++documents_ > 1) {
            throw YamlError("YAML error" + position(event) + ": more than one document");
        }
    }

    YamlNode takeRoot() { return root_ ? std::move(*root_) : YamlNode(); }

private:
    struct Frame {
        YamlNode node;
        // The anchor's name is copied: the start event and its tokens are gone by the end.
        std::string anchor;
        bool anchored = false;
        std::size_t sizeBefore = 0;
        std::size_t bytesBefore = 0;
        std::size_t childHeight = 0;
        // The indentation of a block collection: where its first entry starts.
        int column = -1;
        std::unordered_set<std::string> keys;
    };

    struct Anchor {
        std::string name;
        YamlNode node;
        std::size_t size;
        std::size_t height;
        // The text of all scalars in it, keys included.
        std::size_t bytes;
    };

    // A one-line scalar without escapes is its span of the input; taking it from there
    // spares libfyaml formatting (and allocating) a copy of every scalar.
    bool directText(fy_token* value, fy_scalar_style style, std::string_view& text) const {
        if (style != FYSS_PLAIN && style != FYSS_SINGLE_QUOTED && style != FYSS_DOUBLE_QUOTED) {
            return false;
        }
        const fy_mark* start = fy_token_start_mark(value);
        const fy_mark* end = fy_token_end_mark(value);
        if (start == nullptr || end == nullptr || end->input_pos > input_.size() ||
            start->input_pos > end->input_pos) {
            return false;
        }
        const std::string_view span =
            input_.substr(start->input_pos, end->input_pos - start->input_pos);
        const char escape = style == FYSS_SINGLE_QUOTED   ? '\''
                            : style == FYSS_DOUBLE_QUOTED ? '\\'
                                                          : '\n';
        for (char c : span) {
            if (c == '\n' || c == '\r' || c == escape) {
                return false;
            }
        }
        text = span;
        return true;
    }

    // libfyaml 0.7 accepts a block scalar whose lines are not indented beyond its parent
    // collection and then returns bytes from outside the text; such a scalar is an error
    // anyway.
    void checkBlockIndentation(fy_token* value, fy_event* event) const {
        const fy_mark* start = fy_token_start_mark(value);
        const fy_mark* end = fy_token_end_mark(value);
        if (start == nullptr || end == nullptr || end->input_pos > input_.size() ||
            start->input_pos > end->input_pos) {
            return;
        }
        const std::string_view span =
            input_.substr(start->input_pos, end->input_pos - start->input_pos);
        const int parent = stack_.empty() ? -1 : stack_.back().column;
        int column = start->column;
        for (char c : span) {
            if (c == '\n') {
                column = 0;
            } else if (c == ' ') {
                ++column;
            } else if (c != '\r') {
                if (column <= parent) {
                    throw YamlError("YAML error" + position(event) +
                                    ": block scalar not indented beyond its parent");
                }
                return;
            }
        }
    }

    static bool isValidUtf8(std::string_view s) {
        return invalidUtf8At(s) == std::string_view::npos;
    }

    void countNodes(std::size_t n, fy_event* event) {
        nodes_ += n;
        if (nodes_ > kMaxNodes) {
            throw YamlError("YAML error" + position(event) + ": more than " +
                            std::to_string(kMaxNodes) + " nodes");
        }
    }

    void copyText(std::size_t bytes, fy_event* event) {
        copied_ += bytes;
        if (copied_ > maxCopied_) {
            throw YamlError("YAML error" + position(event) + ": aliases copy more than " +
                            std::to_string(maxCopied_) + " bytes of text");
        }
    }

    // Keeps a copy for later aliases; the copy counts towards the node and text limits too.
    void remember(std::string name, const YamlNode& node, std::size_t size, std::size_t height,
                  std::size_t bytes, fy_event* event) {
        countNodes(size, event);
        copyText(bytes, event);
        anchors_.push_back(Anchor{std::move(name), node, size, height, bytes});
    }

    void add(YamlNode&& node, std::size_t height, fy_event* event) {
        if (stack_.empty()) {
            root_ = std::move(node);
            return;
        }
        Frame& parent = stack_.back();
        parent.childHeight = std::max(parent.childHeight, height);
        std::vector<YamlNode>& items = parent.node.items;
        if (parent.node.kind == YamlNode::Kind::map && items.size() % 2 == 0 &&
            node.kind != YamlNode::Kind::list && node.kind != YamlNode::Kind::map) {
            checkDuplicate(parent, node, event);
        }
        items.push_back(std::move(node));
    }

    void checkDuplicate(Frame& parent, const YamlNode& key, fy_event* event) {
        const std::vector<YamlNode>& items = parent.node.items;
        bool duplicate = false;
        if (items.size() / 2 < kLinearKeyCheck) {
            for (std::size_t i = 0; i < items.size(); i += 2) {
                if (items[i].kind == key.kind && items[i].text == key.text) {
                    duplicate = true;
                    break;
                }
            }
        } else {
            if (parent.keys.empty()) {
                for (std::size_t i = 0; i < items.size(); i += 2) {
                    if (items[i].kind != YamlNode::Kind::list &&
                        items[i].kind != YamlNode::Kind::map) {
                        parent.keys.insert(char(items[i].kind) + items[i].text);
                    }
                }
            }
            duplicate = !parent.keys.insert(char(key.kind) + key.text).second;
        }
        if (duplicate) {
            throw YamlError("YAML error" + position(event) + ": duplicate key \"" + key.text +
                            "\"");
        }
    }

    std::string_view input_;
    std::vector<Frame> stack_;
    std::vector<Anchor> anchors_;
    std::optional<YamlNode> root_;
    std::size_t nodes_ = 0;
    // Text in the tree so far, and text copied for anchors and aliases.
    std::size_t textBytes_ = 0;
    std::size_t copied_ = 0;
    std::size_t maxCopied_;
    int documents_ = 0;
};

// "YAML error at line L, column C" for the byte at offset in text (columns in characters).
std::string positionIn(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, offset);
    const std::size_t lineStart = before.rfind('\n') + 1;  // npos + 1 == 0
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    const auto column =
        std::count_if(before.begin() + std::ptrdiff_t(lineStart), before.end(),
                      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }) +
        1;
    return "YAML error at line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A parser per thread, reset between texts: creating one costs about as much as parsing a
// small manifest, and a scan parses a thousand of them.
class ParserSlot {
public:
    static ParserSlot& ofThisThread() {
        thread_local ParserSlot slot;
        return slot;
    }

    // The parser, set to read text (which must outlive the parse).
    fy_parser* acquire(std::string_view text) {
        if (!parser_) {
            create();
        }
        if (fy_parser_set_string(parser_.get(), text.data(), text.size()) != 0) {
            discard();
            throw YamlError("YAML error: out of memory");
        }
        return parser_.get();
    }

    std::string firstError() const {
        void* iter = nullptr;
        while (fy_diag_error* error = fy_diag_errors_iterate(diag_.get(), &iter)) {
            if (error->type >= FYET_ERROR) {
                return "YAML error at line " + std::to_string(error->line) + ", column " +
                       std::to_string(error->column) + ": " + (error->msg ? error->msg : "");
            }
        }
        return "YAML error: the text is not valid YAML";
    }

    // After a whole parse: the parser lets go of the text and is ready for the next.
    void release() {
        if (fy_parser_reset(parser_.get()) != 0) {
            discard();
        }
    }

    void discard() {
        parser_.reset();
        diag_.reset();
    }

private:
    void create() {
        fy_diag_cfg diagConfig;
        fy_diag_cfg_default(&diagConfig);
        diagConfig.fp = nullptr;
        diagConfig.output_fn = [](fy_diag*, void*, const char*, std::size_t) {};
        diagConfig.level = FYET_ERROR;
        diagConfig.colorize = false;
        diag_.reset(fy_diag_create(&diagConfig));
        if (!diag_) {
            throw YamlError("YAML error: out of memory");
        }
        fy_diag_set_collect_errors(diag_.get(), true);

        fy_parse_cfg config{};
        config.flags = FYPCF_QUIET;
        config.diag = diag_.get();
        parser_.reset(fy_parser_create(&config));
        if (!parser_) {
            diag_.reset();
            throw YamlError("YAML error: out of memory");
        }
    }

    // The parser refers to the diagnostics: it goes first.
    std::unique_ptr<fy_diag, DiagDeleter> diag_;
    std::unique_ptr<fy_parser, ParserDeleter> parser_;
};

void buildTree(fy_parser* parser, TreeBuilder& builder) {
    while (true) {
        const Event event(parser);
        if (!event) {
            break;
        }
        switch (event->type) {
            case FYET_DOCUMENT_START:
                builder.documentStart(event.get());
                break;
            case FYET_SCALAR:
                builder.scalar(event.get());
                break;
            case FYET_SEQUENCE_START:
                builder.start(event.get(), YamlNode::Kind::list, event->sequence_start.anchor);
                break;
            case FYET_MAPPING_START:
                builder.start(event.get(), YamlNode::Kind::map, event->mapping_start.anchor);
                break;
            case FYET_SEQUENCE_END:
            case FYET_MAPPING_END:
                builder.end(event.get());
                break;
            case FYET_ALIAS:
                builder.alias(event.get());
                break;
            default:
                break;
        }
    }
}

}  // namespace

YamlNode readYaml(std::string_view text) {
    // YAML allows no NUL character; libfyaml takes one for the end of the input inside some
    // scalars and then hands out bytes from beyond it.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        throw YamlError(positionIn(text, nul) + ": NUL character in the text");
    }
    // YAML is Unicode text; libfyaml's directive scanner can loop for ever on a "%" line
    // holding malformed UTF-8, so nothing malformed reaches it.
    if (const std::size_t bad = invalidUtf8At(text); bad != std::string_view::npos) {
        throw YamlError(positionIn(text, bad) + ": invalid UTF-8");
    }
    ParserSlot& slot = ParserSlot::ofThisThread();
    fy_parser* parser = slot.acquire(text);

    TreeBuilder builder(text);
    try {
        buildTree(parser, builder);
    } catch (...) {
        // Stopped part way: the next text starts from a new parser.
        slot.discard();
        throw;
    }
    if (fy_parser_get_stream_error(parser)) {
        const std::string error = slot.firstError();
        // The next text gets a parser and error list with nothing left from this one.
        slot.discard();
        throw YamlError(error);
    }
    slot.release();
    return builder.takeRoot();
}

}  // namespace pkg_pubspec
