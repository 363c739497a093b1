#pragma once
#include "AmbienteTeste.h"
#include "BancoTeste.h"
#include "ConjuntoRegistros.h"
#include "DefinicoesTabelas.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include "PainelPesquisa.h"
#include "RegistroEditavel.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <initializer_list>
#include <memory>

// What a test of a screen holds from init() to cleanup(): a fresh database of the engine
// under test, the scripted messenger and the session with the rights asked
// (AmbienteTeste). Header only, for the tests of screens (they link qvx_schema and
// qvx_common). A test class derives from it after QObject and calls, in init(),
// AbreBanco, CriaTabelas and Entra, and in cleanup(), once its screens are closed,
// Encerra. The helpers fail the running test with QVERIFY; the rest of init() then
// fails at its first check on the database.
class TesteTela
{
protected:
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<MensageiroRoteiro> msg;
    std::unique_ptr<AmbienteTeste> ambiente;

    QSqlDatabase db() const { return banco->db; }
    QString valor(const QString &sql) const { return RetornaSql(sql, db()).trimmed(); }

    // What AbreBanco puts into the new database: nothing, the error log, or the error
    // log and the functions the program registers in the database.
    enum class Preparo { Nada, LogErros, LogErrosEFuncoes };

    // A fresh database on the connection 'conexao', prepared as asked.
    void AbreBanco(Preparo preparo, const QString &conexao = QStringLiteral("teste"))
    {
        banco = std::make_unique<BancoTeste>(conexao);
        QVERIFY(banco->Valido());
        if (preparo != Preparo::Nada)
            QVERIFY(GaranteLogErroSistema(db()));
        if (preparo == Preparo::LogErrosEFuncoes)
            QVERIFY(RegistraFuncoesBanco(db()));
    }

    // The tables named, as the schema defines them.
    void CriaTabelas(std::initializer_list<const char *> tabelas)
    {
        for (const char *t : tabelas)
            QVERIFY2(CriaTabelaDefinida(QLatin1String(t), db()), t);
    }

    // The scripted messenger and the session: 'usuario' logged in and, when 'relogio'
    // is valid, the clock frozen at it.
    void Entra(int usuario, const QDateTime &relogio = QDateTime())
    {
        msg = std::make_unique<MensageiroRoteiro>();
        ambiente = std::make_unique<AmbienteTeste>();
        ambiente->Entra(usuario);
        if (relogio.isValid())
            ambiente->FixaRelogio(relogio);
    }

    // Fails the test when an answer was scripted for a question never asked; then
    // drops the messenger, the session and the database, in that order.
    void Encerra()
    {
        if (msg)
            QVERIFY2(!msg->RespostasPendentes(), "an answer was scripted for a question never asked");
        msg.reset();
        ambiente.reset();
        banco.reset();
    }
};

// Shows a registry screen and waits, at most 'limite' ms, until its list is open; with
// 'ativa', first until its window is the active one. The screen, or nullptr when it
// did not get there in time.
template <class Tela>
Tela *MostraTela(Tela *tela, bool ativa, int limite = 2000)
{
    tela->show();
    if (ativa) {
        tela->activateWindow();
        if (!QTest::qWaitForWindowActive(tela))
            return nullptr;
    }
    if (!QTest::qWaitFor([tela] { return tela->Registro()->Lista()->Aberto(); }, limite))
        return nullptr;
    return tela;
}

// Closes a registry screen a test left open, dropping what it was editing.
template <class Tela>
void FechaTela(QPointer<Tela> &tela)
{
    if (tela) {
        tela->Registro()->Descartar();
        delete tela;
    }
}

// Closes every window a test opened.
inline void FechaTelas(QList<QPointer<QWidget>> &telas)
{
    for (const auto &t : std::as_const(telas))
        delete t.data();
    telas.clear();
}

// Shows the record of the key 'codigo' on the maintenance page, found with "Todos"
// checked on the list page.
template <class Tela>
void EscolheRegistro(Tela *tela, const QString &chave, qint64 codigo)
{
    tela->Paginas()->setCurrentWidget(tela->PaginaListagem());
    if (!tela->Pesquisa()->CaixaTodos()->isChecked())
        tela->Pesquisa()->CaixaTodos()->click();
    QVERIFY(tela->Registro()->Lista()->Localiza(chave, codigo));
    tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
}

// Chooses the item holding 'valor' in the fixed list named 'coluna', as a person does.
inline void EscolheNaLista(QWidget *tela, const QString &coluna, const QString &valor)
{
    auto *c = tela->findChild<QComboBox *>(coluna);
    QVERIFY2(c, qPrintable(coluna));
    const int i = c->findData(valor);
    QVERIFY2(i >= 0, qPrintable(valor));
    c->setCurrentIndex(i);
    emit c->activated(i);
}
