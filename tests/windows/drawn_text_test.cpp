// Text the program draws looks as Qt draws it with its full shaping: users'
// paths come in every script, and with marks composed or not.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

namespace {

QImage Drawn(const QString& text, const QFont& font) {
  QImage image(420, 40, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(QColor(0, 255, 0));
  painter.drawText(QRect(4, 0, 412, 40), Qt::AlignLeft | Qt::AlignVCenter, text);
  return image;
}

struct ScriptCase {
  const char* name;
  const char16_t* text;
};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class DrawnText : public testing::TestWithParam<ScriptCase> {};

TEST_P(DrawnText, LooksAsWithFullShaping) {
  const QString text = QString::fromUtf16(GetParam().text);
  const QFont used = QApplication::font();  // as the program draws
  QFont shaped = used;
  shaped.setStyleStrategy(QFont::PreferDefault);
  for (QChar c : text) {
    if (c.category() == QChar::Mark_NonSpacing) continue;
    if (!QFontMetrics(used).inFont(c)) GTEST_SKIP() << "no font for " << GetParam().name << " on this machine";
  }
  EXPECT_TRUE(Drawn(text, used) == Drawn(text, shaped)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, DrawnText,
    testing::Values(ScriptCase{"Latin", u"C:\\cad\\Kühler\\config.pro"},
                    // As file names copied from a Mac carry it: a + COMBINING DIAERESIS.
                    ScriptCase{"DecomposedUmlaut", u"C:\\cad\\Ku\u0308hler\\config.pro"},
                    ScriptCase{"Hebrew", u"C:\\cad\\\u05EA\u05D9\u05E7\u05D9\u05D9\u05D4\\config.pro"},
                    ScriptCase{"Arabic", u"C:\\cad\\\u0645\u062C\u0644\u062F\\config.pro"},
                    ScriptCase{"Thai", u"C:\\cad\\\u0E42\u0E1F\u0E25\u0E40\u0E14\u0E2D\u0E23\u0E4C\\config.pro"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
