#pragma once
// Members that copies of a record share until one of them writes: copying is a
// reference count, the first write through a copy that still shares clones the
// value. Every access that reads is const and never clones, also on a mutable
// record; a write goes through the one explicit accessor `mut()` (or a member that
// plainly writes: assignment, emplace, erase, operator[] of a map), so an undo
// snapshot and the live record keep one weapon table, one armor, one skill list
// between them until a command writes to it. Whether a value is still shared is read
// from its use count, which holds only while one thread alone holds the members: the
// command's thread (the recovery file's writer is handed finished texts, never these).

#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace tharnok {

// Holds the value exclusively before it is written to.
template <class T> T& own(std::shared_ptr<T>& p) {
    if (!p) p = std::make_shared<T>();
    else if (p.use_count() > 1) p = std::make_shared<T>(*p);
    return *p;
}

// An optional value with std::optional's interface, shared between copies.
template <class T> class SharedOpt {
public:
    SharedOpt() = default;
    SharedOpt(std::nullopt_t) {}
    template <class U>
        requires std::is_constructible_v<T, U&&> && (!std::is_same_v<std::remove_cvref_t<U>, SharedOpt>) &&
                 (!std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>) &&
                 (!std::is_same_v<std::remove_cvref_t<U>, std::optional<T>>)
    // The requires clause keeps copies and moves of a SharedOpt away from this one.
    // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
    SharedOpt(U&& v) : p_(std::make_shared<T>(std::forward<U>(v))) {}
    SharedOpt(const std::optional<T>& v) {
        if (v) p_ = std::make_shared<T>(*v);
    }
    SharedOpt& operator=(std::nullopt_t) {
        p_.reset();
        return *this;
    }
    template <class U>
        requires std::is_constructible_v<T, U&&> && (!std::is_same_v<std::remove_cvref_t<U>, SharedOpt>) &&
                 (!std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>) &&
                 (!std::is_same_v<std::remove_cvref_t<U>, std::optional<T>>)
    SharedOpt& operator=(U&& v) {
        p_ = std::make_shared<T>(std::forward<U>(v));
        return *this;
    }
    SharedOpt& operator=(const std::optional<T>& v) {
        if (v) p_ = std::make_shared<T>(*v);
        else p_.reset();
        return *this;
    }

    bool has_value() const { return p_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const { return *p_; }
    const T* operator->() const { return p_.get(); }
    // The value for writing, cloned first when a copy still shares it (created empty
    // when there is none).
    T& mut() { return own(p_); }
    const T& value() const {
        if (!p_) throw std::bad_optional_access();
        return *p_;
    }
    template <class U> T value_or(U&& other) const {
        return p_ ? *p_ : static_cast<T>(std::forward<U>(other));
    }
    void reset() { p_.reset(); }
    template <class... A> T& emplace(A&&... args) {
        p_ = std::make_shared<T>(std::forward<A>(args)...);
        return *p_;
    }
    std::optional<T> optional() const { return p_ ? std::optional<T>(*p_) : std::nullopt; }
    // The same shared value (not merely an equal one).
    bool shares(const SharedOpt& o) const { return p_ == o.p_; }

    friend bool operator==(const SharedOpt& a, const SharedOpt& b) {
        if (a.p_ == b.p_) return true;
        if (!a.p_ || !b.p_) return false;
        return *a.p_ == *b.p_;
    }
    friend bool operator==(const SharedOpt& a, std::nullopt_t) { return !a.p_; }

private:
    std::shared_ptr<T> p_;
};

// A std::map shared between copies; the writing members clone it first when shared.
template <class K, class V> class SharedMap {
public:
    using map_type = std::map<K, V>;
    using const_iterator = typename map_type::const_iterator;

    SharedMap() = default;
    SharedMap(map_type m) : p_(std::make_shared<map_type>(std::move(m))) {}
    SharedMap& operator=(map_type m) {
        p_ = std::make_shared<map_type>(std::move(m));
        return *this;
    }

    // Reading.
    const map_type& get() const { return p_ ? *p_ : empty_map(); }
    const_iterator begin() const { return get().begin(); }
    const_iterator end() const { return get().end(); }
    const_iterator find(const K& k) const { return get().find(k); }
    const V& at(const K& k) const { return get().at(k); }
    std::size_t count(const K& k) const { return get().count(k); }
    bool contains(const K& k) const { return get().count(k) > 0; }
    std::size_t size() const { return get().size(); }
    bool empty() const { return get().empty(); }

    // Writing.
    map_type& mut() { return own(p_); }
    V& operator[](const K& k) { return mut()[k]; }
    std::size_t erase(const K& k) { return mut().erase(k); }
    template <class... A> auto emplace(A&&... args) { return mut().emplace(std::forward<A>(args)...); }
    template <class M> auto insert_or_assign(const K& k, M&& v) {
        return mut().insert_or_assign(k, std::forward<M>(v));
    }
    void clear() { p_.reset(); }
    bool shares(const SharedMap& o) const { return p_ == o.p_; }

    friend bool operator==(const SharedMap& a, const SharedMap& b) {
        return a.p_ == b.p_ || a.get() == b.get();
    }

private:
    static const map_type& empty_map() {
        static const map_type none;
        return none;
    }
    std::shared_ptr<map_type> p_;
};

} // namespace tharnok
