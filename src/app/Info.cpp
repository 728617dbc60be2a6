/*
 * Shows a small information box with the version, the contact and whether a word processor is
 * installed. The constructor lays out the labels with their fixed texts; showEvent() draws the
 * pictures the first time and calls FormShow(), which fills in what is found out at run time. A
 * mouse press on the box or on a label leads to FormClick(), except on the mail address, which
 * stays a working link.
 */
#include "app/Info.h"

#include "context/AppContext.h"
#include "app/Pictures.h"
#include "platform/System.h"
#include "report/ReportTemplates.h"
#include "widgets/Header.h"
#include "word/DocxWord.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

namespace rendal {
namespace {

const char *const ContactMail = "info@kalvorn.example";

} // namespace

QString versionLine()
{
    // The two literals are joined at compile time, so RENDAL_VERSION has to be defined as a quoted
    // string.
    return QStringLiteral("Rendal - Version " RENDAL_VERSION);
}

TInfoForm::TInfoForm(AppContext &ctx)
    : FormBase(ctx, "InfoForm", QStringLiteral("Info"))
{
    setWindowFlag(Qt::Tool);
    auto label = [this](const char *name, const QString &text) {
        auto *l = named(new QLabel(text, this), name);
        l->setWordWrap(true);
        // eventFilter() swallows mouse presses, so the label with the mail link must stay without
        // it or the link could not be clicked.
        if (qstrcmp(name, "Label6") != 0)
            l->installEventFilter(this);
        return l;
    };
    Label1 = label("Label1", QString());
    setBold(Label1, 1.3);
    Label2 = label("Label2", QStringLiteral("Software zur Generalinspektion an Leichtflüssigkeitsabscheider nach DIN1999 "
                                           "Teil 100 + 101 mit DIN EN 858-1 und 2"));
    Label3 = label("Label3", QStringLiteral("Stand der DIN:  Dez. 2016"));
    Label5 = label("Label5", QStringLiteral("Kontakt:"));
    Label6 = label("Label6", QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(QLatin1String(ContactMail)));
    Label6->setTextFormat(Qt::RichText);
    Label6->setOpenExternalLinks(true);  // the desktop's mail program
    Label7 = label("Label7", QStringLiteral("Klicken um zu schließen"));
    Label7->setWordWrap(false);  // one short line, centred: wrapped it lost its second line
    Label8 = label("Label8", QStringLiteral("Kalvorn GmbH, Musterstraße 1, 12345 Musterstadt, Tel. 01234 56789-0, www.kalvorn.example"));
    Label9 = label("Label9", QStringLiteral("Systeminformationen:"));
    setBold(Label9);
    Label10 = label("Label10", QStringLiteral("Betriebssystem: "));
    Label11 = label("Label11", QString());
    Label12 = label("Label12", QString());
    Label13 = label("Label13", QStringLiteral("Internet Explorer"));
    Image1 = label("Image1", QString());
    // The fixed size is also the size in which showEvent() asks for the logo, so it has to be set
    // before then.
    Image1->setFixedSize(160, 100);
    Image2 = label("Image2", QString());
    Image2->setFixedSize(160, 100);

    auto *g = new QGridLayout(this);
    g->addWidget(Image1, 0, 0, 3, 1);
    g->addWidget(Label1, 0, 1, 1, 2);
    g->addWidget(Label2, 1, 1, 1, 2);
    g->addWidget(Label3, 2, 1, 1, 2);
    g->addWidget(Label5, 3, 1);
    g->addWidget(Label6, 3, 2);
    g->addWidget(Label8, 4, 1, 1, 2);
    // Spans rows 5 to 9, beside the system lines.
    g->addWidget(Image2, 5, 0, 5, 1);
    g->addWidget(Label9, 5, 1, 1, 2);
    g->addWidget(Label10, 6, 1, 1, 2);
    g->addWidget(Label11, 7, 1, 1, 2);
    g->addWidget(Label12, 8, 1, 1, 2);
    g->addWidget(Label13, 9, 1, 1, 2);
    g->addWidget(Label7, 10, 0, 1, 3, Qt::AlignCenter);
    // Extra width goes to the last column, so "Kontakt:" stays close to the address.
    g->setColumnStretch(2, 1);
    setMinimumWidth(560);
}

void TInfoForm::FormShow()
{
    Label1->setText(versionLine());
    // Looked up once per box: a word processor installed afterwards does not change the line while
    // this object lives.
    if (!wordProcessorShown_) {
        // Without a word processor the documents are written all the same;
        // the line says where they are.
        Label11->setText(IsWordInstalled(ctx.system)
                             ? QStringLiteral("Textverarbeitung: installiert! (%1)")
                                   .arg(ctx.system.programNameFor(QStringLiteral(".docx")))
                             : QStringLiteral("Textverarbeitung: nicht installiert! Dokumente werden im Ordner \"%1\" "
                                              "gespeichert, aber nicht angezeigt.")
                                   .arg(QDir::toNativeSeparators(word::documentOutputFolder(ctx.system))));
        wordProcessorShown_ = true;
    }
}

void TInfoForm::showEvent(QShowEvent *event)
{
    // The pictures are drawn when the box is first shown, not at start-up.
    if (!picturesDrawn_) {
        Image1->setPixmap(logoPicture(Image1->size()));
        // Fits the tick into 60 by 60 without distortion; a picture of 120 by 60 would become 60
        // by 30.
        QPixmap tick = toolPicture(DoneTickPicture).scaled(60, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        Image2->setPixmap(tick);
        Image2->setAlignment(Qt::AlignCenter);
        picturesDrawn_ = true;
    }
    // Runs before the base class handles the event and on each showing, not only the first; the
    // flag inside it limits the lookup.
    FormShow();
    FormBase::showEvent(event);
}

void TInfoForm::mousePressEvent(QMouseEvent *event)
{
    FormClick();
    event->accept();
}

bool TInfoForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        FormClick();
        // Ends the press here; passed on, it could travel from the label up to mousePressEvent()
        // and run FormClick() a second time.
        return true;
    }
    return FormBase::eventFilter(watched, event);
}

} // namespace rendal
