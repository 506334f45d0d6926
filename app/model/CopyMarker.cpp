#include "app/model/CopyMarker.h"

namespace nuvrel {
namespace {

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

qsizetype skipBack(QByteArrayView text, qsizetype end, bool (*test)(char))
{
    while (end > 0 && test(text[end - 1]))
        --end;
    return end;
}

bool endsWithCaseless(QByteArrayView text, qsizetype end, QByteArrayView word)
{
    return end >= word.size() && text.sliced(end - word.size(), word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Where the stem would end without a marker at its end, or -1.
qsizetype plainStemEnd(QByteArrayView stem)
{
    const qsizetype end = stem.size();
    // "(2)", " (2)"
    if (end >= 3 && stem[end - 1] == ')') {
        const qsizetype digits = skipBack(stem, end - 1, isDigit);
        if (digits < end - 1 && digits > 0 && stem[digits - 1] == '(')
            return skipBack(stem, digits - 1, isSpace);
    }
    // " copy", "_copy3", "-copy 2", " - Copy"
    {
        qsizetype k = skipBack(stem, end, isDigit);
        if (k < end)
            k = skipBack(stem, k, isSpace);
        if (endsWithCaseless(stem, k, "copy") && k > 4) {
            const char separator = stem[k - 5];
            if (isSpace(separator) || separator == '-' || separator == '_') {
                qsizetype plain = skipBack(stem, k - 5, isSpace);
                if (plain > 0 && stem[plain - 1] == '-')
                    plain = skipBack(stem, plain - 1, isSpace);
                return plain;
            }
        }
    }
    // " (copy)", " (another copy)", " (3rd copy)"
    if (endsWithCaseless(stem, end, "copy)")) {
        qsizetype open = end - 5;
        if (endsWithCaseless(stem, open, "another "))
            open -= 8;
        else if (open > 0 && stem[open - 1] == ' ') {
            const qsizetype ordinal = open - 1;
            for (const char *suffix : {"st", "nd", "rd", "th"}) {
                if (endsWithCaseless(stem, ordinal, suffix)) {
                    const qsizetype digits = skipBack(stem, ordinal - 2, isDigit);
                    if (digits < ordinal - 2)
                        open = digits;
                    break;
                }
            }
        }
        if (open > 0 && stem[open - 1] == '(')
            return skipBack(stem, open - 1, isSpace);
    }
    return -1;
}

// How many bytes "Copy of " or "Copy (2) of " takes at the start, or 0.
qsizetype copyOfPrefix(QByteArrayView stem)
{
    const auto startsWith = [&stem](qsizetype at, QByteArrayView word) {
        return stem.size() >= at + word.size() && stem.sliced(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
    };
    if (!startsWith(0, "copy "))
        return 0;
    qsizetype at = 5;
    if (startsWith(at, "(")) {
        qsizetype digits = at + 1;
        while (digits < stem.size() && isDigit(stem[digits]))
            ++digits;
        if (digits > at + 1 && startsWith(digits, ") "))
            at = digits + 2;
    }
    return startsWith(at, "of ") ? at + 3 : 0;
}

} // namespace

std::optional<QByteArray> nameWithoutCopyMarker(QByteArrayView fileName)
{
    // The stems to try: without the last extension, then without the last
    // two; the whole name when it has none.
    qsizetype stemEnds[2];
    int stems = 0;
    for (qsizetype end = fileName.size(); stems < 2;) {
        const qsizetype dot = fileName.first(end).lastIndexOf('.');
        if (dot <= 0 || dot == end - 1)
            break;
        stemEnds[stems++] = end = dot;
    }
    if (stems == 0)
        stemEnds[stems++] = fileName.size();
    for (int s = 0; s < stems; ++s) {
        const QByteArrayView stem = fileName.first(stemEnds[s]);
        const QByteArrayView extensions = fileName.sliced(stemEnds[s]);
        if (const qsizetype plain = plainStemEnd(stem); plain >= 0)
            return stem.first(plain).toByteArray() + extensions.toByteArray();
        if (const qsizetype prefix = copyOfPrefix(stem))
            return stem.sliced(prefix).toByteArray() + extensions.toByteArray();
    }
    return std::nullopt;
}

} // namespace nuvrel
