#pragma once
// Test support: the words of a PDF page with their boxes, as `pdftotext -bbox` finds them, to check where a
// report's texts stand on paper. Header only.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTextDocumentFragment>

#include <algorithm>
#include <utility>

#include <vector>

namespace test_support {

// A word and its box in points from the page's top-left corner.
struct PdfWord {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double Height() const { return yMax - yMin; }
};

// The words of the first page of `pdf` (empty when pdftotext is missing).
inline std::vector<PdfWord> PdfWords(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back({QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText(), m.captured(1).toDouble(),
                         m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

// Pairs of words on one line whose boxes overlap by more than `tolerance` points: texts drawn over each other.
inline std::vector<std::pair<PdfWord, PdfWord>> OverlappingWords(const std::vector<PdfWord>& words,
                                                                 double tolerance = 0.5) {
    std::vector<std::pair<PdfWord, PdfWord>> found;
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t j = i + 1; j < words.size(); ++j) {
            const PdfWord& a = words[i];
            const PdfWord& b = words[j];
            const double vertical = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
            const double horizontal = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
            if (vertical > 0.5 * std::min(a.Height(), b.Height()) && horizontal > tolerance) found.emplace_back(a, b);
        }
    return found;
}

}  // namespace test_support
