// Makes the PDF manual from the text manual, so both always say the same.
//
//   makemanual Readme.txt Manual.pdf
//
// The text is read as UTF-8 with either line ending. Its layout marks:
//   a line underlined with "=" is the title, one underlined with "-" a heading;
//   lines starting with "- " are list items, continued by lines indented by
//   two blanks; lines indented by four blanks are kept as they stand;
//   other lines run together into paragraphs, which blank lines separate.
#include <QFile>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextListFormat>
#include <cstdio>

namespace {

enum class Kind { Title, Heading, Item, Verbatim, Paragraph };

struct Block {
  Kind kind;
  QString text;
};

QList<Block> Parse(const QStringList& lines) {
  QList<Block> blocks;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = lines[i];
    const QString next = i + 1 < lines.size() ? lines[i + 1] : QString();
    const bool underlined =
        !line.trimmed().isEmpty() && next.size() >= 3 &&
        (next.count(QLatin1Char('=')) == next.size() || next.count(QLatin1Char('-')) == next.size());
    if (underlined) {
      blocks.append({next.startsWith(QLatin1Char('=')) ? Kind::Title : Kind::Heading, line.trimmed()});
      ++i;
    } else if (line.trimmed().isEmpty()) {
      blocks.append({Kind::Paragraph, QString()});
    } else if (line.startsWith(QLatin1String("    "))) {
      blocks.append({Kind::Verbatim, line.mid(4)});
    } else if (line.startsWith(QLatin1String("- "))) {
      blocks.append({Kind::Item, line.mid(2).trimmed()});
    } else if (line.startsWith(QLatin1String("  ")) && !blocks.isEmpty() && blocks.last().kind == Kind::Item) {
      blocks.last().text += QLatin1Char(' ') + line.trimmed();
    } else if (!blocks.isEmpty() && blocks.last().kind == Kind::Paragraph && !blocks.last().text.isEmpty()) {
      blocks.last().text += QLatin1Char(' ') + line.trimmed();
    } else {
      blocks.append({Kind::Paragraph, line.trimmed()});
    }
  }
  blocks.removeIf([](const Block& b) { return b.kind == Kind::Paragraph && b.text.isEmpty(); });
  return blocks;
}

void Write(QTextDocument& document, const QList<Block>& blocks) {
  QTextCursor cursor(&document);
  QTextCharFormat plain;
  QTextCharFormat title;
  title.setFontPointSize(20);
  title.setFontWeight(QFont::Bold);
  QTextCharFormat heading;
  heading.setFontPointSize(14);
  heading.setFontWeight(QFont::Bold);
  QTextCharFormat verbatim;
  verbatim.setFontFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});

  QTextBlockFormat paragraph;
  paragraph.setBottomMargin(6);
  QTextBlockFormat headingBlock;
  headingBlock.setTopMargin(14);
  headingBlock.setBottomMargin(6);
  QTextBlockFormat verbatimBlock;
  verbatimBlock.setLeftMargin(24);
  verbatimBlock.setBottomMargin(6);
  QTextListFormat bullets;
  bullets.setStyle(QTextListFormat::ListDisc);

  bool first = true;
  QTextList* list = nullptr;
  for (const Block& block : blocks) {
    if (block.kind == Kind::Item && list) {
      cursor.insertBlock();  // the new block stays in the list
      cursor.insertText(block.text, plain);
      continue;
    }
    const QTextBlockFormat& format = block.kind == Kind::Heading    ? headingBlock
                                     : block.kind == Kind::Verbatim ? verbatimBlock
                                                                    : paragraph;
    if (first) {
      cursor.setBlockFormat(format);
    } else {
      cursor.insertBlock(format);
    }
    first = false;
    const QTextCharFormat& chars = block.kind == Kind::Title      ? title
                                   : block.kind == Kind::Heading  ? heading
                                   : block.kind == Kind::Verbatim ? verbatim
                                                                  : plain;
    list = block.kind == Kind::Item ? cursor.createList(bullets) : nullptr;
    cursor.insertText(block.text, chars);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: makemanual TEXT-MANUAL PDF-MANUAL\n");
    return 2;
  }
  QFile in(QString::fromLocal8Bit(argv[1]));
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "makemanual: cannot read %s: %s\n", argv[1], qPrintable(in.errorString()));
    return 1;
  }
  const QString text = QString::fromUtf8(in.readAll()).remove(QLatin1Char('\r'));

  QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
  pdf.setTitle(QStringLiteral("Keyloft Manual"));
  pdf.setCreator(QStringLiteral("Keyloft"));
  // The margins come from QTextDocument::print, which keeps 2 cm on every side
  // and puts the page numbers into the bottom one.
  pdf.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  QTextDocument document;
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(10);
  document.setDefaultFont(font);
  Write(document, Parse(text.split(QLatin1Char('\n'))));
  document.print(&pdf);
  return 0;
}
