/*
 * Text is escaped for JSON on arrival and gathers in an open piece. Sealing moves it into the list
 * of shared pieces, which another thread can hold while appends go on. Reading the log back joins
 * all pieces between quotes and parses them as one JSON string.
 */
#include "persistence/message_log.hpp"

#include <nlohmann/json.hpp>

namespace tharnok {

using json = nlohmann::json;

namespace {
// A piece shorter than this takes the next texts in; a longer one is left alone.
constexpr std::size_t SHORT_PIECE = std::size_t{64} * 1024;
} // namespace

std::string json_string_content(std::string_view text) {
    // A byte that is no UTF-8 would make the whole file unreadable; it is replaced.
    std::string quoted = json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
    // The dump has a quote at each end, even for an empty text.
    return quoted.substr(1, quoted.size() - 2);
}

void MessageLog::append(std::string_view text) {
    if (text.empty()) return;
    const std::string piece = json_string_content(text);
    open_ += piece;
    size_ += piece.size();
}

void MessageLog::put_before(std::string_view earlier) {
    if (earlier.empty()) return;
    auto piece = std::make_shared<const std::string>(json_string_content(earlier));
    size_ += piece->size();
    sealed_.insert(sealed_.begin(), std::move(piece));
}

void MessageLog::seal() {
    if (open_.empty()) return;
    // A new joined string replaces the short one, since pieces handed out earlier may still share
    // it.
    if (!sealed_.empty() && sealed_.back()->size() < SHORT_PIECE)
        sealed_.back() = std::make_shared<const std::string>(*sealed_.back() + open_);
    else
        sealed_.push_back(std::make_shared<const std::string>(std::move(open_)));
    // After a join the text is still here and would be added twice.
    open_.clear();
}

MessageLog::Pieces MessageLog::json_pieces(std::size_t limit) {
    seal();
    std::size_t kept = 0;
    auto first = sealed_.end();
    while (first != sealed_.begin()) {
        const std::size_t next = kept + (*std::prev(first))->size();
        // Pieces of 50, 30 and 40 bytes with limit 80: 40, then 70; 120 is too much, so the last
        // two go.
        if (next > limit && kept > 0) break;
        kept = next;
        --first;
    }
    return Pieces(first, sealed_.end());
}

std::string MessageLog::text() const {
    std::string content;
    content.reserve(size_ + 2);
    content += '"';
    for (const auto& piece : sealed_)
        content += *piece;
    content += open_;
    content += '"';
    return json::parse(content).get<std::string>();
}

std::string log_in_document(const std::string& text) {
    // Without exceptions, broken JSON gives a discarded value, which is no object.
    const json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) return "";
    const auto log = doc.find("log");
    return log != doc.end() && log->is_string() ? log->get<std::string>() : "";
}

} // namespace tharnok
