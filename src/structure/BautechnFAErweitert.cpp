/*
 * Keeps the trace in one plain text editor and uses the position of its cursor as the only state.
 * An append first drops the older lines if the cursor stands in the last line, then inserts at the
 * end and leaves the cursor there. Showing the window scrolls without moving the cursor, because
 * the next append decides by it.
 */
#include "structure/BautechnFAErweitert.h"

#include "context/AppContext.h"
#include "platform/ui/Events.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace rendal {

TFAErweitert::TFAErweitert(AppContext &ctx)
    : FormBase(ctx, "FAErweitert", QStringLiteral("Lösungswege"))
{
    setWindowFlags(Qt::Tool);
    Memo = named(new QPlainTextEdit(this), "Memo");
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Button1 = named(new QPushButton(QStringLiteral("OK"), this), "Button1");
    Button1->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo);
    layout->addLayout(buttons);
    resize(900, 420);

    onPress(Button1, ctx.prompt, [this] { Button1Click(); });
}

void TFAErweitert::Button1Click()
{
    close();
}

void TFAErweitert::zeilenAnhaengen(const QStringList &neu)
{
    if (neu.isEmpty())
        return;
    QTextCursor c = Memo->textCursor();
    // With lines a, b, c and the cursor in c, only c survives here; appending d, e then gives c,
    // d, e.
    if (c.block() == Memo->document()->lastBlock())
        zeilenVorCursorEntfernen();
    c.movePosition(QTextCursor::End);
    const bool leer = Memo->document()->isEmpty();
    c.insertText((leer ? QString() : QStringLiteral("\n")) + neu.join(QLatin1Char('\n')));
    // textCursor() returned a copy, so the editor's own cursor moves only with this call.
    Memo->setTextCursor(c);
}

void TFAErweitert::zeilenVorCursorEntfernen()
{
    QTextCursor c = Memo->textCursor();
    const int anfang = c.block().position();
    if (anfang == 0)
        return;
    c.setPosition(0);
    // The selection ends at the start of the cursor's line and so takes the line break before it
    // along; that line becomes the first.
    c.setPosition(anfang, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

void TFAErweitert::showEvent(QShowEvent *event)
{
    FormBase::showEvent(event);
    // Keeps the cursor where it is, so the next recalculation still replaces the earlier lines.
    Memo->horizontalScrollBar()->setValue(0);
    Memo->verticalScrollBar()->setValue(0);
}

QStringList TFAErweitert::zeilen() const
{
    const QString text = Memo->toPlainText();
    // Splitting an empty text would give one empty line instead of none.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace rendal
