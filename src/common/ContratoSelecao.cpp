#include "ContratoSelecao.h"
#include "Sessao.h"
#include "Telas.h"
#include <QAbstractButton>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

std::optional<qint64> CodigoAreaTroca()
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,18}$"));
    const QVariant &v = Sessao::AreaTroca(1);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    const QString t = v.toString();
    if (!digitos.match(t).hasMatch())
        return std::nullopt;
    return t.toLongLong();
}

ResultadoSelecao AbreSelecao(QDialog *dialogo)
{
    ResultadoSelecao r;
    Sessao::LimpaAreaTroca();
    AbreTelaModal(dialogo);
    if (const auto c = CodigoAreaTroca()) {
        r.escolhido = true;
        r.codigo = *c;
        for (int i = 1; i <= 10; ++i)
            r.valores << Sessao::AreaTroca(i);
    }
    Sessao::LimpaAreaTroca();
    return r;
}

namespace {

class AberturaAutomatica : public QObject
{
public:
    AberturaAutomatica(QLineEdit *campo, std::function<void()> abre)
        : QObject(campo), campo(campo), abre(std::move(abre))
    {
        campo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == campo && e->type() == QEvent::FocusIn && Sessao::AbreCaixasSelecaoAut && campo->text().trimmed().isEmpty()) {
            const auto razao = static_cast<QFocusEvent *>(e)->reason();
            if (razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason || razao == Qt::MouseFocusReason)
                QTimer::singleShot(0, campo, abre);
        }
        return false;
    }

private:
    QLineEdit *campo;
    std::function<void()> abre;
};

} // namespace

void LigaCampoSelecao(QLineEdit *campo, QAbstractButton *botao, std::function<QDialog *()> criaDialogo,
                      std::function<void(const ResultadoSelecao &)> aoEscolher)
{
    if (!campo)
        return;
    QPointer<QLineEdit> alvo = campo;
    auto abre = [alvo, criaDialogo, aoEscolher] {
        if (!alvo)
            return;
        const ResultadoSelecao r = AbreSelecao(criaDialogo());
        if (!r.escolhido || !alvo)
            return;
        alvo->setText(QString::number(r.codigo));
        alvo->setFocus(Qt::OtherFocusReason);
        if (aoEscolher)
            aoEscolher(r);
    };
    if (botao)
        QObject::connect(botao, &QAbstractButton::clicked, campo, abre);
    new AberturaAutomatica(campo, abre);
}
