#include "auth/SignInWithAppleButton.h"

namespace auth {

using namespace ui;

Element SignInWithAppleButton::body() const {
  const AuthorizationAppleIDProvider::SignInCompletion completion = onCompletion;
  const Element label = HStack(VerticalAlignment::center, 4,
                               {SymbolImage(QStringLiteral("apple.logo")), Text("Sign in with Apple")})
                            .font(Font::system(17, FontWeight::medium))
                            .foregroundColor(Color::white)
                            .frame(FixedFrame{.width = 180, .height = 45})
                            .background(Color::black)
                            .cornerRadius(6);
  return Button([completion] { AuthorizationAppleIDProvider().signIn(completion); }, label)
      .buttonStyle(ButtonStyle::plain());
}

} // namespace auth
