#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Acts on a modal dialog from inside its own event loop: 'acao' runs once, on the
// first visible modal dialog of class T. Call it before the code that opens the
// dialog. After 'limite' ms without such a dialog, the test fails and whatever modal
// window is up is closed, so that a broken flow cannot hang the test.
template <class T>
void QuandoModal(std::function<void(T *)> acao, int limite = 5000)
{
    auto *relogio = new QTimer;
    auto decorrido = std::make_shared<QElapsedTimer>();
    decorrido->start();
    QObject::connect(relogio, &QTimer::timeout, relogio, [relogio, acao, decorrido, limite] {
        T *dialogo = qobject_cast<T *>(QApplication::activeModalWidget());
        if (dialogo && dialogo->isVisible()) {
            relogio->stop();
            relogio->deleteLater();
            acao(dialogo);
        } else if (decorrido->elapsed() > limite) {
            relogio->stop();
            relogio->deleteLater();
            if (QWidget *outro = QApplication::activeModalWidget())
                outro->close();
            QTest::qFail("the expected modal dialog did not show", __FILE__, __LINE__);
        }
    });
    relogio->start(10);
}
