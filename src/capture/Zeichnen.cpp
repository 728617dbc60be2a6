/*
 * Runs a mouse-driven drawing editor on two images of one size: an opaque sheet with everything
 * accepted so far and a transparent overlay with the shape still being drawn. The canvas paints
 * both and passes its mouse events to the form, which redraws the overlay while the button is held
 * and on release asks whether to merge or drop it. Tool numbers link buttons to drawing: 1 is
 * freehand, 2 to 5 are figures, 6 is text, 7 to 20 are symbols. Importing replaces the sheet;
 * saving flattens both images into a JPEG, writes it and passes the same bytes to the drainage
 * plan viewer.
 */
#include "capture/Zeichnen.h"

#include "context/AppContext.h"
#include "widgets/Checklist.h"
#include "capture/DocumentViewer.h"
#include "capture/Entwaesserungsplan.h"
#include "capture/PhotoImage.h"
#include "capture/ZeichnenUserText.h"
#include "platform/Places.h"
#include "platform/ui/Events.h"
#include "platform/ui/QtPrompt.h"
#include "platform/Shell.h"
#include "state/Paths.h"
#include "widgets/HeldRead.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace rendal {
namespace {

// The button has no parent yet; it gets one when its layout is joined to the form's. The text
// doubles as tooltip.
QToolButton *toolButton(const char *name, const QString &text, bool checkable = false)
{
    auto *b = named(new QToolButton, name);
    b->setText(text);
    b->setToolTip(text);
    b->setCheckable(checkable);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QImage transparentSheet()
{
    // A new QImage holds uninitialised pixels, so the fill is needed before the overlay is first
    // painted.
    QImage image(SheetSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Indexed by button number minus one, in step with SymbolTools: entry 5 is the sampling shaft
// (tool 13), entry 6 the floor inlet (tool 12). Reordering one array alone would give buttons the
// wrong hint.
const QString SymbolHints[14] = {
    QStringLiteral("Schlammfang zeichnen"),   QStringLiteral("KLasse II Abscheider zeichnen"),
    QStringLiteral("Klasse I Abscheider zeichnen"), QStringLiteral("Kompaktanlage zeichnen"),
    QStringLiteral("Rev.-Schacht zeichnen"),  QStringLiteral("Probenahmeschacht zeichnen"),
    QStringLiteral("Bodeneinlauf zeichnen"),  QStringLiteral("Rinne horizontal zeichnen"),
    QStringLiteral("Rinne vertikal zeichnen"), QStringLiteral("Auslaufventil"),
    QStringLiteral("HD Gerät"),               QStringLiteral("Tankstelle"),
    QStringLiteral("Waschstrasse"),           QStringLiteral("Niederschlagsfläche"),
};

} // namespace

SchemeCanvas::SchemeCanvas(TZeichnenForm &editor) : editor_(editor)
{
    setObjectName(QStringLiteral("PaintBox1"));
    // One widget pixel per sheet pixel, so mouse positions serve as image coordinates without
    // conversion.
    setFixedSize(SheetSize);
    setCursor(Qt::CrossCursor);
    // Qt skips erasing the background before a paint. That holds only while paintEvent covers the
    // whole widget with the opaque sheet.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SchemeCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The sheet goes first: it has no transparency and would hide the overlay if painted second.
    p.drawImage(0, 0, editor_.sheet);
    p.drawImage(0, 0, editor_.pending);
}

void SchemeCanvas::mousePressEvent(QMouseEvent *e)
{
    const QPoint at = e->position().toPoint();
    runHandler(editor_.ctx.prompt, [&] { editor_.Image1MouseDown(e->button(), e->modifiers(), at.x(), at.y()); });
}

void SchemeCanvas::mouseMoveEvent(QMouseEvent *e)
{
    // Without mouse tracking Qt reports moves only while a button is held. During such a drag the
    // position may lie outside the canvas, even at negative coordinates; QPainter clips what falls
    // off the sheet.
    const QPoint at = e->position().toPoint();
    runHandler(editor_.ctx.prompt, [&] { editor_.Image1MouseMove(e->modifiers(), at.x(), at.y()); });
}

void SchemeCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint at = e->position().toPoint();
    runHandler(editor_.ctx.prompt, [&] { editor_.Image1MouseUp(e->button(), e->modifiers(), at.x(), at.y()); });
}

TZeichnenForm::TZeichnenForm(AppContext &c) : FormBase(c, "ZeichnenForm", QStringLiteral("Entwässerungsschema erstellen "))
{
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    sheet = QImage(SheetSize, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    pending = transparentSheet();

    NewButton = toolButton("NewButton", QStringLiteral("Neue Zeichnung"));
    OpenButton = toolButton("OpenButton", QStringLiteral("Bitmap importieren..."));
    SaveButton = toolButton("SaveButton", QStringLiteral("Schema in Entwässerungsplan übernehmen"));
    ExitButton = toolButton("ExitButton", QStringLiteral("Editor verlassen und Änderungen übernehmen"));
    PenButton = toolButton("PenButton", QStringLiteral("Freihand Zeichnen"), true);
    LineButton = toolButton("LineButton", QStringLiteral("Linie"), true);
    RectButton = toolButton("RectButton", QStringLiteral("Rechteck"), true);
    CircleButton = toolButton("CircleButton", QStringLiteral("Kreis zeichnen"), true);
    ElipseButton = toolButton("ElipseButton", QStringLiteral("Ellipse Zeichnen"), true);
    TextButton = toolButton("TextButton", QStringLiteral("Text einfügen"), true);
    PenColorButton = toolButton("PenColorButton", QStringLiteral("Farbe der Linien"));
    BrushColorButton = toolButton("BrushColorButton", QStringLiteral("Füllfarbe"));
    // These two show a colour swatch as their icon, which the text-only style set by toolButton
    // would hide.
    for (QToolButton *b : {PenColorButton, BrushColorButton})
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    showColour(PenColorButton, style.pen);
    showColour(BrushColorButton, style.fill);
    // Matches the initial drawingTool of 1; checking the button in code does not set the tool.
    PenButton->setChecked(true);

    ComboBox1 = named(new QComboBox, "ComboBox1");
    // The position of an entry is the value stored in style.lineStyle, so the order must fit what
    // the drawing code expects of each number. The same goes for ComboBox2 and style.fillStyle.
    ComboBox1->addItems({QStringLiteral("__________"), QStringLiteral("---------------"),
                         QStringLiteral(". . . . . . . . . "), QStringLiteral("- . - . - . - . - "),
                         QStringLiteral("- . . - . . - . .")});
    ComboBox1->setCurrentIndex(0);
    ComboBox2 = named(new QComboBox, "ComboBox2");
    ComboBox2->addItems({QStringLiteral("Vollfüllung"), QStringLiteral("Ohne Füllung"),
                         QStringLiteral("Horizontale Linien"), QStringLiteral("Vertikale Linien"),
                         QStringLiteral("Diagonal"), QStringLiteral("BDiagonal"), QStringLiteral("Gekreuzt"),
                         QStringLiteral("Diagonal Gekreuzt")});
    // Both start entries are set before the handlers are connected further down, so they do not
    // reach the style. The defaults in DrawingStyle have to agree with them.
    ComboBox2->setCurrentIndex(1);

    // One group for the tools of both rows: one tool at a time.
    auto *tools = new QButtonGroup(this);
    // A QButtonGroup is exclusive by default: checking one tool releases the others, and pressing
    // the checked one again leaves it checked.
    for (QToolButton *b : {PenButton, LineButton, RectButton, CircleButton, ElipseButton, TextButton})
        tools->addButton(b);
    auto *symbols = new QGridLayout;
    symbols->setSpacing(2);
    for (int n = 1; n <= 14; ++n) {
        // The temporary byte array behind constData() lives until the end of this statement, long
        // enough for the call to named.
        auto *b = named(new QToolButton, QStringLiteral("SpeedButton%1").arg(n).toLatin1().constData());
        b->setCheckable(true);
        b->setFixedSize(60, 60);
        b->setIconSize(QSize(56, 56));
        b->setIcon(QPixmap::fromImage(symbolFace(SymbolTools[n - 1])));
        b->setToolTip(SymbolHints[n - 1]);
        tools->addButton(b);
        speedButtons_[n - 1] = b;
        // Fills two columns row by row: button 5 lands in row 2, column 0, and button 6 beside it
        // in column 1.
        symbols->addWidget(b, (n - 1) / 2, (n - 1) % 2);
        // The number is captured by value, as the loop variable is gone by the time the button is
        // pressed.
        onPress(b, ctx.prompt, [this, n] { SpeedButtonClick(n); });
    }

    PaintBox1 = new SchemeCanvas(*this);
    auto *area = new QScrollArea;
    area->setWidget(PaintBox1);
    area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area->setMinimumSize(320, 240);
    area->setFocusPolicy(Qt::NoFocus);  // the sheet is drawn with the mouse; no invisible tab stop

    auto *commands = new QHBoxLayout;
    for (QToolButton *b : {NewButton, OpenButton, SaveButton})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(ExitButton);
    auto *drawing = new QHBoxLayout;
    for (QToolButton *b : {PenButton, LineButton, RectButton, CircleButton, ElipseButton, TextButton, PenColorButton,
                           BrushColorButton})
        drawing->addWidget(b);
    drawing->addStretch();
    auto *side = new QVBoxLayout;
    side->addLayout(symbols);
    auto *lineLabel = new QLabel(QStringLiteral("Linienart:"));
    lineLabel->setBuddy(ComboBox1);
    auto *fillLabel = new QLabel(QStringLiteral("Füllmuster:"));
    fillLabel->setBuddy(ComboBox2);
    side->addWidget(lineLabel);
    side->addWidget(ComboBox1);
    side->addWidget(fillLabel);
    side->addWidget(ComboBox2);
    side->addStretch();
    auto *body = new QHBoxLayout;
    body->addLayout(side);
    body->addWidget(area, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addLayout(commands);
    layout->addLayout(drawing);
    layout->addLayout(body, 1);
    // The whole sheet in view where the screen allows; smaller screens scroll it.
    resize(1010, 690);

    Prompt &p = ctx.prompt;
    onPress(NewButton, p, [this] { NewButtonClick(); });
    onPress(OpenButton, p, [this] { OpenButtonClick(); });
    onPress(SaveButton, p, [this] { SaveButtonClick(); });
    onPress(ExitButton, p, [this] { ExitButtonClick(); });
    onPress(PenButton, p, [this] { PenButtonClick(); });
    onPress(LineButton, p, [this] { LineButtonClick(); });
    onPress(RectButton, p, [this] { RectButtonClick(); });
    onPress(CircleButton, p, [this] { CircleButtonClick(); });
    onPress(ElipseButton, p, [this] { ElipseButtonClick(); });
    onPress(TextButton, p, [this] { TextButtonClick(); });
    onPress(PenColorButton, p, [this] { PenColorButtonClick(); });
    onPress(BrushColorButton, p, [this] { BrushColorButtonClick(); });
    onSelect(ComboBox1, p, [this] { ComboBox1Change(); });
    onSelect(ComboBox2, p, [this] { ComboBox2Change(); });
}

// Used at construction and after a colour choice, so that the button shows the colour the next
// shape gets.
void TZeichnenForm::showColour(QToolButton *button, const QColor &colour)
{
    QPixmap swatch(16, 16);
    swatch.fill(colour);
    button->setIcon(swatch);
}

void TZeichnenForm::setTool(int tool)
{
    drawingTool = tool;
}

void TZeichnenForm::SpeedButtonClick(int n)
{
    // Takes n from 1 to 14; at() throws for anything else. Button 6 reads index 5 and selects tool
    // 13.
    setTool(SymbolTools.at(n - 1));
}

void TZeichnenForm::TextButtonClick()
{
    // The tool is set before the popup opens, and its text is fetched once the modal call returns,
    // however the popup was closed. Image1MouseDown then draws that text at the pressed point.
    setTool(6);
    TZeichnenUserTextForm *popup = ctx.forms.ZeichnenUserTextForm;
    const QPoint corner = frameGeometry().topLeft();
    // The popup has to be moved before the modal call, which returns only after it has closed.
    // With the button at (300, 40) in the form, it goes to the frame's corner plus (304, 95).
    popup->move(corner + TextButton->mapTo(this, QPoint(4, 55)));
    popup->showModalForm();
    drawingText = popup->LabeledEdit1->text();
}

void TZeichnenForm::PenColorButtonClick()
{
    // The swatch changes only when a colour was chosen; after a cancelled dialog it keeps showing
    // the current one.
    if (ctx.prompt.chooseColor(style.pen))
        showColour(PenColorButton, style.pen);
}

void TZeichnenForm::BrushColorButtonClick()
{
    if (ctx.prompt.chooseColor(style.fill))
        showColour(BrushColorButton, style.fill);
}

void TZeichnenForm::ComboBox1Change()
{
    // A combo box without a selection reports -1, which becomes entry 0 here.
    style.lineStyle = std::max(0, ComboBox1->currentIndex());
}

void TZeichnenForm::ComboBox2Change()
{
    style.fillStyle = std::max(0, ComboBox2->currentIndex());
}

QImage TZeichnenForm::shownPicture() const
{
    // The converted image may share its pixels with the sheet, but painting detaches the copy
    // first. The sheet therefore stays unchanged, and callers decide whether to keep the result.
    QImage out = sheet.convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    p.drawImage(0, 0, pending);
    return out;
}

QString TZeichnenForm::exportFile() const
{
    return ctx.shared.paths.templateFolder + QStringLiteral("/TempImageZeichnung.jpg");
}

// The pending shape of the current tool for the point: figures from the
// anchor, texts and symbols at the point.
void TZeichnenForm::drawPreview(QPoint point)
{
    // Freehand builds up its stroke from segments, so the overlay must keep the earlier ones; the
    // other tools redraw their whole shape each time. For a press at (10, 10) and moves to (20,
    // 10) and (30, 15), freehand holds two segments, while the line tool shows just (10, 10) to
    // (30, 15).
    if (drawingTool != 1)
        pending.fill(Qt::transparent);
    QPainter p(&pending);
    if (drawingTool == 1)
        drawFigure(p, 1, lastPoint, point, style);
    else if (drawingTool <= 5)
        drawFigure(p, drawingTool, anchorPoint, point, style);
    else if (drawingTool == 6)
        drawText(p, point, drawingText, style);
    else
        drawSymbol(p, drawingTool, point);
}

void TZeichnenForm::Image1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    // Whichever mouse button is pressed starts a shape; the button and the modifiers are not
    // examined.
    dragging = true;
    anchorPoint = lastPoint = QPoint(x, y);
    pending.fill(Qt::transparent);
    // Texts and symbols need a single point and appear at once. Figures need a second point, so
    // they wait for the first move or the release.
    if (drawingTool >= 6)
        drawPreview(lastPoint);
    PaintBox1->update();
}

void TZeichnenForm::Image1MouseMove(Qt::KeyboardModifiers, int x, int y)
{
    // Ignores moves that do not belong to a press on the canvas.
    if (!dragging)
        return;
    const QPoint point(x, y);
    drawPreview(point);
    // Updated only after drawing, because the freehand segment starts at the previous point.
    lastPoint = point;
    PaintBox1->update();
}

void TZeichnenForm::Image1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    if (!dragging)
        return;
    // Ended before the menu opens, so that moves arriving while it is shown cannot alter the shape
    // being decided on.
    dragging = false;
    // The final figure: lines and figures to the release point, texts and
    // symbols where the preview last stood.
    drawPreview(drawingTool <= 5 ? QPoint(x, y) : lastPoint);
    PaintBox1->update();
    // The last move's position, or the press point if the mouse never moved; the release point is
    // not stored in lastPoint.
    const QPoint at = PaintBox1->mapToGlobal(lastPoint);
    switch (ctx.prompt.popupMenu({QStringLiteral("Übernehmen"), QStringLiteral("Abbrechen")}, at)) {
    case 0: bernehen1Click(); break;
    default: Abbrechen1Click(); break;  // a dismissed menu drops the shape too
    }
}

void TZeichnenForm::bernehen1Click()
{
    // The merge must come before the overlay is cleared, as shownPicture reads it; the other way
    // round the shape would be lost.
    sheet = shownPicture();
    pending.fill(Qt::transparent);
    PaintBox1->update();
}

void TZeichnenForm::Abbrechen1Click()
{
    pending.fill(Qt::transparent);
    PaintBox1->update();
}

void TZeichnenForm::NewButtonClick()
{
    // Wipes the accepted drawing without asking and keeps tool, colours and styles. The exported
    // file is not touched.
    sheet.fill(Qt::white);
    pending.fill(Qt::transparent);
    PaintBox1->update();
}

void TZeichnenForm::OpenButtonClick()
{
    const QString file = ctx.prompt.openFileName(QStringLiteral("Bitmap importieren"), QString(), QStringLiteral("Bitmap|*.bmp"));
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty())
        return;
    // Read where it was chosen, a share perhaps, on a thread of its own.
    const HeldFile read = readHeld(messageOwner(this), Place::fileIn(QStringLiteral("Der Ordner der Bitmap"), file), file);
    // Tested before the error code and the bytes, since an abandoned read gets its own message.
    // Each failure path returns before the sheet is changed.
    if (read.letGo()) {
        ctx.prompt.showMessage(notStartedText(
            read.end.waitedOn,
            QStringLiteral("Die Bitmap \"%1\" wurde nicht importiert.").arg(QDir::toNativeSeparators(file))));
        return;
    }
    // The format is recognised from the content, not the extension. A failed read and undecodable
    // data both end as a null image and share one message.
    const QImage picture = read.error == 0 ? QImage::fromData(read.bytes) : QImage();
    if (picture.isNull()) {
        ctx.prompt.showMessage(
            QStringLiteral("Die Datei \"%1\" kann nicht als Bild gelesen werden.").arg(QDir::toNativeSeparators(file)));
        return;
    }
    // Stretches the picture to fill the sheet without keeping its proportions: a square of 1000 x
    // 1000 becomes 842 x 595. The conversion restores the sheet's opaque format.
    sheet = picture.scaled(SheetSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    pending.fill(Qt::transparent);
    PaintBox1->update();
}

void TZeichnenForm::SaveButtonClick()
{
    const QString file = exportFile();
    // Encoded once, so the file and the viewer get identical bytes. The sheet itself is not
    // altered by flattening.
    const QByteArray jpeg = jpegBytes(shownPicture());
    // Written whole or not at all, and only as the program's own file: the
    // template folder may be shared, and whatever another user put under its
    // name (a link to a file of this user's) is left as it is.
    // The write runs on a thread of its own, so that a template folder that
    // stops answering holds only that thread.
    const QString notSaved =
        QStringLiteral("Das Entwässerungsschema wurde nicht als \"%1\" gespeichert.").arg(QDir::toNativeSeparators(file));
    // If encoding gave no bytes, nothing is written and the default result passes through the same
    // checks below.
    const HeldWrite written = jpeg.isEmpty() ? HeldWrite{}
                                             : writeHeld(messageOwner(this), Place::fileIn(places::Templates, file), file, jpeg);
    if (written.letGo()) {
        ctx.prompt.showMessage(notAnsweringText(written.end.waitedOn) + ' ' + notSaved);
        return;
    }
    if (!written.written) {
        const QString &reason = written.reason;
        // Both values go into one arg call, which replaces them in a single pass; a "%2" inside
        // the path is then not taken for a placeholder.
        ctx.prompt.showMessage(QStringLiteral("Das Entwässerungsschema konnte nicht als \"%1\" gespeichert werden%2.")
                                   .arg(QDir::toNativeSeparators(file),
                                        reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
        return;
    }
    // Reached only after a successful write. The viewer gets the bytes directly, so the template
    // folder need not be read again here.
    ctx.forms.EntwasserungsplanForm->WebBrowser1->show(file, jpeg);
}

} // namespace rendal
