#pragma once
#include "widgets/FormBase.h"

class QLabel;

namespace rendal {

// "Rendal - Version " and the program's version, one constant of the build.
QString versionLine();

class TInfoForm : public FormBase {
public:
    explicit TInfoForm(AppContext &ctx);

    QLabel *Label1, *Label2, *Label3, *Label5, *Label6, *Label7, *Label8, *Label9;
    QLabel *Label10;  // operating system
    QLabel *Label11;  // word processor
    QLabel *Label12;  // PDF viewer
    QLabel *Label13;  // web browser
    QLabel *Image1, *Image2;

    void FormShow();
    void FormClick() { close(); }

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool picturesDrawn_ = false;
    bool wordProcessorShown_ = false;
};

} // namespace rendal
