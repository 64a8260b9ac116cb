#pragma once
// The message log: every text the game master was shown, in the order shown. The
// recovery file keeps it, so a restored fight comes back with its log, and the
// desktop program saves it as a text file.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tharnok {

class MessageLog {
public:
    // Shared pieces that never change once made: the recovery file's writer thread
    // holds them while the log grows on.
    using Pieces = std::vector<std::shared_ptr<const std::string>>;

    // Adds a text as shown (a line, or a piece of one).
    void append(std::string_view text);
    // Puts the log of an earlier run before this one's.
    void put_before(std::string_view earlier);
    bool empty() const { return sealed_.empty() && open_.empty(); }
    // The bytes of the log as it is kept: grows with every text.
    std::size_t size() const { return size_; }
    // The whole log as shown (a byte that is no UTF-8 becomes U+FFFD).
    std::string text() const;
    // The newest whole pieces, together at most `limit` bytes (at least the newest
    // one), as the content of a JSON string: each text is escaped once, when it comes.
    Pieces json_pieces(std::size_t limit);

private:
    // Closes the piece that is growing, joining it to the last one while that is short,
    // so that there are few pieces to hand over and each is copied at most once whole.
    void seal();

    Pieces sealed_;
    std::string open_;
    std::size_t size_ = 0;
};

// The content of a JSON string holding `text` (without the quotes).
std::string json_string_content(std::string_view text);
// The log a recovery file keeps ("" for none, an old file, or one it cannot read).
std::string log_in_document(const std::string& text);

} // namespace tharnok
