#pragma once
#include <QWidget>

class QTimer;

// The animated picture of the menu bar: a heartbeat trace running across the free
// space of the bar.
class FiguraAnimada : public QWidget
{
    Q_OBJECT
public:
    explicit FiguraAnimada(QWidget *parent = nullptr);
    void Inicia();
    void Para();
    bool Animando() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QTimer *relogio;
    int passo = 0;
};
