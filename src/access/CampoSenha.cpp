#include "CampoSenha.h"
#include <QProxyStyle>

namespace {

// The toolkit masks with the platform's dot, and a style sheet cannot change the
// mask of a box that already exists: the box's own style says "*".
class EstiloSenha : public QProxyStyle
{
public:
    int styleHint(StyleHint dica, const QStyleOption *opcao, const QWidget *widget,
                  QStyleHintReturn *retorno) const override
    {
        if (dica == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(dica, opcao, widget, retorno);
    }
};

} // namespace

CampoSenha::CampoSenha(QWidget *parent)
    : QLineEdit(parent)
{
    auto *estilo = new EstiloSenha;
    estilo->setParent(this);
    setStyle(estilo);
    setEchoMode(QLineEdit::Password);
    setMaxLength(Tamanho);
}
