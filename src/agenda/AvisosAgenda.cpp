/*
 * Counts the logged user's pending agenda items and telephone messages, plays a notice sound and
 * opens the agenda and messages screens when there is something to report. The sound goes through
 * a replaceable player held in a function-local static, which falls back to one shared
 * QSoundEffect. VerificacoesPeriodicas owns a timer that first fires 500 ms after Inicia and then
 * every minute. Each pass stops the timer, runs its steps in a fixed order and restarts the timer
 * only when every step succeeded. The background step rewrites the picture file from the database
 * when the stored change time is newer than the file.
 */
#include "AvisosAgenda.h"
#include "Dialeto.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "RegrasAgendaPessoal.h"
#include "Relogio.h"
#include "Sessao.h"
#include "Sistema.h"
#include "TFormAgenda.h"
#include "TFormRecadosTelefonicos.h"
#include "Telas.h"
#include "VerificacoesAbertura.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSoundEffect>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

namespace AvisosAgenda {

namespace {

// A function-local static exists on first use whatever the static initialisation order is; an
// empty std::function here makes TocaAviso use the Qt Multimedia path.
Tocador &tocadorAtual()
{
    static Tocador t;
    return t;
}

void tocaMultimedia(const QString &arquivo)
{
    // one effect for the program; it plays on its own while the program goes on, and a
    // machine without an audio device leaves it silent
    static QSoundEffect *efeito = nullptr;
    // The effect is created lazily and parented to the application object; the source is set only
    // when the file differs, so repeated reminders do not reload the same sound.
    if (!efeito)
        efeito = new QSoundEffect(QCoreApplication::instance());
    const QUrl url = QUrl::fromLocalFile(arquivo);
    if (efeito->source() != url)
        efeito->setSource(url);
    efeito->play();
}

} // namespace

void DefineTocador(Tocador tocador) { tocadorAtual() = std::move(tocador); }

void TocaAviso()
{
    const QString arquivo = Sistema::PastaSistema() + QStringLiteral("AvisoAgenda.wav");
    // A missing file is a silent return: neither the test player nor the effect runs.
    if (!QFileInfo(arquivo).isFile())
        return;
    if (tocadorAtual())
        tocadorAtual()(arquivo);
    else
        tocaMultimedia(arquivo);
}

Contagem Conta(bool login, const QSqlDatabase &db)
{
    Contagem c;
    const int usuario = Sessao::SessaoCodUsuario;
    bool ok = false;
    const QString recados = RetornaSql(QStringLiteral("select count(1) from RecadosTelefonicos where CodUsuario = %1%2")
                                           .arg(QString::number(usuario),
                                                login ? QString() : QStringLiteral(" and RTVisto = 'N'")),
                                       {.db = db, .ok = &ok});
    // When the message count cannot be read, lida stays false and both counts stay zero, so
    // AvisaAgendaRecados shows nothing.
    if (!ok)
        return c;
    c.recados = recados.toInt();
    // the notice time of each pending item, against the workstation's clock (the server's
    // time plus nothing: the clock follows the server)
    QSqlQuery q(db);
    // On failure here, recados is already filled but lida is still false, so the caller ignores
    // it.
    if (!ExecutaConsulta(db, q,
                         QStringLiteral("select AgData, AGAvisarMinutosAntes from Agenda where AgUsuario = %1 and AgStatus = 'P'")
                             .arg(usuario)))
        return c;
    const QDateTime agora = Relogio::Agora();
    while (q.next()) {
        QDateTime momento = q.value(0).toDateTime();
        if (!momento.isValid())
            momento = QDateTime::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // At login every pending ('P') item counts, whatever its notice time.
        if (login || RegrasAgendaPessoal::LembreteDevido(momento, q.value(1).toInt(), agora))
            ++c.agenda;
    }
    c.lida = true;
    return c;
}

void AvisaAgendaRecados(bool login, const QSqlDatabase &db)
{
    // -1 means no user is logged in.
    if (Sessao::SessaoCodUsuario == -1)
        return;
    const Contagem c = Conta(login, db);
    if (!c.lida)
        return;
    // tocou keeps the sound to a single play per call when both agenda items and messages are
    // pending.
    bool tocou = false;
    if (c.agenda > 0) {
        TocaAviso();
        tocou = true;
        // An agenda screen that is already open keeps its own page and filter; a new one shows the
        // user's items of today from 00:00 to 23:59.
        if (!FormularioAberto(QStringLiteral("FormAgenda"))) {
            if (auto *f = AbreTela<TFormAgenda>(true)) {
                f->Paginas()->setCurrentIndex(0);
                f->DefineFiltro(Relogio::Hoje(), Relogio::Hoje(), QStringLiteral("0000"), QStringLiteral("2359"),
                                Sessao::SessaoCodUsuario);
                f->Filtrar();
            }
        }
    }
    if (c.recados > 0) {
        if (!tocou)
            TocaAviso();
        if (!FormularioAberto(QStringLiteral("FormRecadosTelefonicos"))) {
            if (auto *f = AbreTela<TFormRecadosTelefonicos>()) {
                f->Paginas()->setCurrentIndex(0);
                f->CaixaTodos()->setChecked(true);
            }
        }
    }
}

} // namespace AvisosAgenda

VerificacoesPeriodicas::VerificacoesPeriodicas(QObject *parent, const QSqlDatabase &db)
    : QObject(parent), db(db), timer(new QTimer(this))
{
    timer->setObjectName(QStringLiteral("TimerVerificacoes"));
    connect(timer, &QTimer::timeout, this, [this] { Passo(); });
}

void VerificacoesPeriodicas::Inicia()
{
    timer->start(500);
}

bool VerificacoesPeriodicas::Passo()
{
    // Returns without stopping, so before the first logged pass the timer keeps its 500 ms
    // interval.
    if (Sessao::SessaoCodUsuario == -1)
        return true;   // nobody logged in: the timer keeps ticking
    // Stopping first keeps timeouts from piling up while the pass opens screens; the interval then
    // becomes one minute for every later restart. Any false return below leaves the timer stopped.
    timer->stop();
    timer->setInterval(60000);
    if (!SincronizaDataHora(db))
        return false;
    if (!VerificaVersao(QStringLiteral("Abertura"), db))
        return false;
    Parametros::CarregaTiposExames(db);
    Parametros::CarregaParametros(db);
    AvisosAgenda::AvisaAgendaRecados(false, db);
    if (verificaBackup)
        verificaBackup();
    if (!atualizaFundo())
        return false;
    timer->start();
    return true;
}

bool VerificacoesPeriodicas::atualizaFundo()
{
    const QDateTime alterado = Parametros::DtUpdate_ImgFundoTela();
    // An invalid change time means no picture was ever recorded, so the file is left alone.
    if (!alterado.isValid())
        return true;
    const QString arquivo = Sistema::PastaSistema() + QStringLiteral("Fundo.jpg");
    const QFileInfo info(arquivo);
    // Example: file written at 10:05 and parameter changed at 10:00 keeps the file; a change at
    // 10:10 rewrites it.
    if (info.isFile() && info.lastModified() >= alterado)
        return true;
    QSqlQuery q(db);
    if (!ExecutaConsulta(db, q, QStringLiteral("select ImgFundoTela from ParametrosVestalia")) || !q.next())
        return false;
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(q.value(0).toByteArray()) < 0)
        return false;
    f.close();
    // The callback runs only after the file is closed, so the reload reads the complete bytes.
    if (defineFundo)
        defineFundo(arquivo);
    return true;
}
