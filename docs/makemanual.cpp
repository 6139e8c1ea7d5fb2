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
    const bool underlined = !line.trimmed().isEmpty() && next.size() >= 3 &&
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
  QTextListFormat bullets;
  bullets.setStyle(QTextListFormat::ListDisc);

  bool first = true;
  QTextList* list = nullptr;
  for (const Block& block : blocks) {
    const bool item = block.kind == Kind::Item;
    if (!first) cursor.insertBlock();
    first = false;
    switch (block.kind) {
      case Kind::Title:
        cursor.setBlockFormat(paragraph);
        cursor.insertText(block.text, title);
        break;
      case Kind::Heading:
        cursor.setBlockFormat(headingBlock);
        cursor.insertText(block.text, heading);
        break;
      case Kind::Verbatim:
        cursor.setBlockFormat(verbatimBlock);
        cursor.insertText(block.text, verbatim);
        break;
      case Kind::Item:
        cursor.setBlockFormat(paragraph);
        if (list) {
          list->add(cursor.block());
        } else {
          list = cursor.createList(bullets);
        }
        cursor.insertText(block.text, plain);
        break;
      case Kind::Paragraph:
        cursor.setBlockFormat(paragraph);
        cursor.insertText(block.text, plain);
        break;
    }
    if (!item) list = nullptr;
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
  pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                QPageLayout::Millimeter));
  QTextDocument document;
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(10);
  document.setDefaultFont(font);
  Write(document, Parse(text.split(QLatin1Char('\n'))));
  document.print(&pdf);
  return 0;
}
