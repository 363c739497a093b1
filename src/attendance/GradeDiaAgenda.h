#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QWidget>

// One doctor's appointments of one day as a time grid: a row per hour of the day
// (07:00 to 19:00, widened to every appointment shown), one block per appointment from
// its start to its end, coloured by its status. A click chooses the appointment, a
// double-click asks for it to be opened.
class GradeDiaAgenda : public QWidget
{
    Q_OBJECT
public:
    struct Bloco {
        qint64 codigo = -1;
        QDateTime inicio, fim;
        QString status;      // "P", "C", "R"
        QString texto;       // patient, else the observation
    };
    explicit GradeDiaAgenda(QWidget *parent = nullptr);
    void Define(const QDate &dia, const QString &medico, const QList<Bloco> &blocos);
    void Escolhe(qint64 codigo);
    QDate Dia() const { return dia; }
    const QList<Bloco> &Blocos() const { return blocos; }
    qint64 Escolhido() const { return escolhido; }
    // The rectangle of an appointment's block (empty when not shown).
    QRect RetanguloDe(qint64 codigo) const;
    static QColor CorStatus(const QString &status);
    QSize sizeHint() const override { return {300, 560}; }

signals:
    void clicado(qint64 codigo);
    void duploClique(qint64 codigo);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    qint64 codigoEm(const QPoint &p) const;
    int primeiraHora() const;
    int ultimaHora() const;
    QDate dia;
    QString medico;
    QList<Bloco> blocos;
    qint64 escolhido = -1;
};
