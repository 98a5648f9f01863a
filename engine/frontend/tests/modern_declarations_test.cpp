// Declarations of newer C and C++ land in the model as the element they
// declare. Each is analysed alone with a canary declaration after it, which
// must land too: a construct that is lost takes nothing else with it.
#include <gtest/gtest.h>

#include <string>

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "frontend/analysis_context.h"
#include "model_fixture.h"

namespace {

struct ProbeCase {
  const char* code;
  const char* model;  // describeModel without the canary's line
};

int emptyNames(const CClassRecord& element) {
  int count = 0;
  if (element.children == nullptr) return 0;
  for (const auto& child : *element.children) count += (child->name.empty() ? 1 : 0) + emptyNames(*child);
  return count;
}

// The model of the code followed by the canary, less the canary's line,
// which must be there.
std::string probe(const std::string& path, const std::string& code) {
  CAnalysisContext context(false);
  context.console = false;
  CAnalysisManager manager(&context);
  context.addFile(path, true, true);
  manager.projectFiles.push_back(model_test::analysedFile(path, code + "\nint canary;\n", &context));
  manager.rebuildModel(UNIT_ALL);
  std::string model = model_test::describeModel(*manager.root);
  EXPECT_EQ(emptyNames(*manager.root), 0) << code;
  const size_t canary = model.find("12 canary\n");
  EXPECT_NE(canary, std::string::npos) << code;
  if (canary != std::string::npos) model.erase(canary, 10);
  return model;
}

void expectModels(const ProbeCase* begin, const ProbeCase* end, const char* path = "Z:\\probe.cpp") {
  for (const ProbeCase* c = begin; c != end; ++c) EXPECT_EQ(probe(path, c->code), c->model) << c->code;
}

#define EXPECT_MODELS(cases, ...) expectModels(std::begin(cases), std::end(cases) __VA_OPT__(, ) __VA_ARGS__)

TEST(ModernDeclarations, TemplateListsClosedByShiftAndRvalueReferences) {
  const ProbeCase cases[] = {
      {"std::vector<std::vector<int>> v;", "12 v\n"},
      {"void f(std::map<int, std::vector<int>> m);", "18 f\n"},
      {"template <class T = std::vector<std::vector<int>>> class C {};", "4 C\n"},
      {"class D : public Base<std::vector<int>> { int m; };", "4 D\n12 D::m\n"},
      {"class X { X(X&&) noexcept; X& operator=(X&&); };", "4 X\n18 X::=\n18 X::X\n"},
      {"template <class... T> void f(T&&... args);", "18 f\n"},
      {"A<B<C<int>>> deep;", "12 deep\n"},
  };
  EXPECT_MODELS(cases);
}

TEST(ModernDeclarations, ScopedAndTypedEnums) {
  const ProbeCase cases[] = {
      {"enum class Color { red, green };", "7 Color\n"},
      {"enum struct Mode : unsigned char { a };", "7 Mode\n"},
      {"enum Flags : int { f1 = 1 << 0 };", "7 Flags\n"},
      {"enum class Opaque : long;", "7 Opaque\n"},
      {"enum class Plain;", "7 Plain\n"},
      {"struct S { enum class Inner : int { x }; };", "5 S\n7 S::Inner\n"},
  };
  EXPECT_MODELS(cases);
}

TEST(ModernDeclarations, SpecifiersAfterTheDeclarator) {
  const ProbeCase cases[] = {
      {"class A final { int m; };", "4 A\n12 A::m\n"},
      {"class B final : public A { void g() const override; void h() final; };", "4 B\n18 B::g\n18 B::h\n"},
      {"struct C { C() = default; C(const C&) = delete; ~C() noexcept = default; };", "5 C\n18 C::C\n18 C::C\n18 C::~C\n"},
      {"C::C() = default;", "55 C\n18 C::C\n"},
      {"void f() noexcept(sizeof(int) > 2);", "18 f\n"},
      {"struct D { int g() const noexcept; void t() throw(); void u() const volatile; void r() &&; };",
       "5 D\n18 D::g\n18 D::r\n18 D::t\n18 D::u\n"},
      {"auto f() -> decltype(x);", "18 f\n"},
      {"struct E { auto g() const -> int override; };", "5 E\n18 E::g\n"},
      // final as a name stays a name.
      {"int final = 1;", "12 final\n"},
  };
  EXPECT_MODELS(cases);
}

TEST(ModernDeclarations, NewerSpecifierKeywords) {
  const ProbeCase cases[] = {
      {"constexpr int N = 3;", "12 N\n"},
      {"consteval int f() { return 1; }", "18 f\n"},
      {"constinit int n = 1;", "12 n\n"},
      {"static thread_local int t;", "12 t\n"},
      {"struct S { static constexpr int N = 4; static constexpr double D{1.0}; };", "5 S\n12 S::D\n12 S::N\n"},
      {"inline constexpr auto k = 2;", "12 k\n"},
  };
  EXPECT_MODELS(cases);
  const ProbeCase inC[] = {
      {"_Thread_local int n;", "12 n\n"},
      {"_Atomic int a;", "12 a\n"},
      {"_Atomic(int) b;", "12 b\n"},
      {"_Noreturn void quit(void);", "18 quit\n"},
      {"_Alignas(16) int aligned;", "12 aligned\n"},
      {"static __attribute__((unused)) int u;", "12 u\n"},
      {"#define bool _Bool\nstruct s { bool (*valid)(int); _Bool b; };", "5 s\n12 s::b\n12 s::valid\n"},
      {"static struct info { int n; } infos[2];", "5 info\n12 info::n\n12 infos\n"},
      {"static const enum mode { on, off } current = on;", "12 current\n7 mode\n"},
  };
  EXPECT_MODELS(inC, "Z:\\probe.c");
}

TEST(ModernDeclarations, AttributesWhereverTheyStand) {
  const ProbeCase cases[] = {
      {"[[nodiscard]] int f();", "18 f\n"},
      {"__attribute__((unused)) static int n;", "12 n\n"},
      {"struct [[deprecated]] A { int m; };", "5 A\n12 A::m\n"},
      {"class __declspec(dllexport) B { int m; };", "4 B\n12 B::m\n"},
      {"struct alignas(16) C { alignas(8) int m; };", "5 C\n12 C::m\n"},
      {"namespace [[deprecated]] ns { int n; }", "8 ns\n12 ns::n\n"},
      {"enum [[nodiscard]] E { e };", "7 E\n"},
      {"int f(int a) __attribute__((pure));", "18 f\n"},
      {"int v [[maybe_unused]] = 2;", "12 v\n"},
      // The declaration and the definition are one member.
      {"struct D { void g([[maybe_unused]] int a); };\nvoid D::g([[maybe_unused]] int a) {}", "5 D\n18 D::g\n"},
  };
  EXPECT_MODELS(cases);
}

TEST(ModernDeclarations, InitialisersTypesAndNames) {
  const ProbeCase cases[] = {
      {"int n{6};", "12 n\n"},
      {"Foo f{};", "12 f\n"},
      {"int a(5);", "12 a\n"},
      {"bool less = a < b;", "12 less\n"},
      {"std::string s(\"x\");", "12 s\n"},
      {"decltype(n) copy;", "12 copy\n"},
      {"decltype(auto) g();", "18 g\n"},
      {"using Alias = std::vector<int>;", "12 Alias\n"},
      {"template <class T> using Vec = std::vector<T>;", "12 Vec\n"},
      {"struct S { using size_type = unsigned; };", "5 S\n12 S::size_type\n"},
      {"struct C { operator const std::string&() const; operator bool() const; };",
       "5 C\n18 C::operator bool\n18 C::operator const std::string&\n"},
      {"long double operator\"\" _km(long double);", "18 \"\"_km\n"},
      {"constexpr S operator\"\"sv(const char* s, unsigned n) noexcept;", "18 \"\"sv\n"},
      {"int operator\"\"_w(unsigned long long);", "18 \"\"_w\n"},
      {"inline constexpr struct Tag {} tag;", "5 Tag\n12 tag\n"},
      {"struct B : std::array<unsigned char, 4> { B() : std::array<unsigned char, 4>{1, 2, 3, 4} {} };",
       "5 B\n18 B::B\n"},
      {"struct V { V() : v_(Tag{}, 1), w_{Tag{}} {} };", "5 V\n18 V::V\n"},
      {"int inverted = ~~~~1;", "12 inverted\n"},
      {"typename A<T>::B member;", "12 member\n"},
      {"std::vector<int>::iterator it;", "12 it\n"},
      {"Array<int, 16> fixed;", "12 fixed\n"},
      {"std::function<void(int)> callback;", "12 callback\n"},
  };
  EXPECT_MODELS(cases);
}

// What a compiler reads: a brace initialiser after a declarator of an
// elaborated type ends a variable, whose first name is its class, not a
// macro word before a class's name; a conversion is named operator and its
// type as written, in its class's scope; a < after a parenthesis inside
// template arguments is a comparison.
TEST(ModernDeclarations, ReadAsACompilerReadsThem) {
  const ProbeCase cases[] = {
      {"class Conn { struct sockaddr_storage localAddr{}; struct sockaddr_storage remote{ }; };",
       "4 Conn\n12 Conn::localAddr\n12 Conn::remote\n"},
      {"struct Node *head{nullptr};", "12 head\n"},
      {"static struct Pair pairs[2]{};", "12 pairs\n"},
      {"struct Point origin{1, 2};", "12 origin\n"},
      {"struct Point p{.x = 1, .y = {2}};", "12 p\n"},
      {"enum Mode mode{};", "12 mode\n"},
      // A class body declares members: the name before it is the class's.
      {"struct EXPORT Widget { int size; };", "5 Widget\n12 Widget::size\n"},
      {"struct EXPORT Widget { void draw() {} };", "5 Widget\n18 Widget::draw\n"},
      {"struct EXPORT Widget { public: };", "5 Widget\n"},
      {"template <class T> class C {\n"
       "  operator T() const; operator const int64_t&() const; operator unsigned long() const; };",
       "4 C\n18 C::operator T\n18 C::operator const int64_t&\n18 C::operator unsigned long\n"},
      {"class Conn { class Name { operator std::string() const; }; };\n"
       "Conn::Name::operator std::string() const { return {}; }",
       "4 Conn\n4 Conn::Name\n18 Conn::Name::operator std::string\n"},
      {"template <class A, class B> std::conditional_t<sizeof(A) < sizeof(B), A, B> Narrow(A a, B b);",
       "18 Narrow\n"},
      {"std::enable_if_t<(N < 4) && sizeof(T) < 8, int> small;", "12 small\n"},
      {"Table<static_cast<int>(Size::Big), Cell> grid;", "12 grid\n"},
      // A template head in parentheses, as a library's macro named
      // template makes one: template<typename D> requires ... .
      {"template(typename D = Derived)(requires same_as<D, Derived>)\n"
       "constexpr auto begin() const -> iterator_t<D> { return {}; }",
       "18 begin\n"},
      {"struct S { template(typename Rng, typename... Ts)(requires range<Rng> AND (!sized<Rng>))\n"
       "void push_back(Rng&& rng) {} };",
       "5 S\n18 S::push_back\n"},
  };
  EXPECT_MODELS(cases);
}

// A member declared and defined with its parameter types written two ways
// is one element; types that differ stay overloads of their own.
TEST(ModernDeclarations, ParameterTypesWrittenTwoWaysAreOneType) {
  const ProbeCase cases[] = {
      {"struct S { void set(const std::vector<int>& v); };\nvoid S::set(std::vector<int> const & v) {}",
       "5 S\n18 S::set\n"},
      {"struct S { struct In {}; void put(S::In a, unsigned b); };\nvoid S::put(In a, unsigned int b) {}",
       "5 S\n5 S::In\n18 S::put\n"},
      {"struct S { void g(std::map<int, std::vector<int>> m, const char* const s); };\n"
       "void S::g(map<int,vector<int> > m, char const* s) {}",
       "5 S\n18 S::g\n"},
      {"struct S { void h(const int n, typename T::type t, struct Node* p, long int l, signed s); };\n"
       "void S::h(int n, T::type t, Node* p, long l, int s) {}",
       "5 S\n18 S::h\n"},
      {"namespace ns { struct T {}; void k(ns::T t); }\nvoid ns::k(::ns::T t) {}", "8 ns\n5 ns::T\n18 ns::k\n"},
      // The pointee's qualifier, a reference's and the words of another type
      // make overloads.
      {"void f(int* p);\nvoid f(const int* p);\nvoid f(int& r);\nvoid f(const int& r);", "18 f\n18 f\n18 f\n18 f\n"},
      {"void f(long a);\nvoid f(long long a);\nvoid f(char a);\nvoid f(signed char a);\nvoid f(unsigned char a);",
       "18 f\n18 f\n18 f\n18 f\n18 f\n"},
  };
  EXPECT_MODELS(cases);
}

TEST(ModernDeclarations, NamesThroughTemplateIdsAndFriends) {
  const ProbeCase cases[] = {
      {"template <class M> class Diag : public internal::base<Diag<M>>::type { int m; };", "4 Diag\n12 Diag::m\n"},
      {"struct S : A<T>::template R<int>, B { int m; };", "5 S\n12 S::m\n"},
      {"struct M { operator Matcher<T>() const; operator Action<R(Args...)>() &&; };",
       "5 M\n18 M::operator Action<R(Args...)>\n18 M::operator Matcher<T>\n"},
      {"struct G { operator ::testing::Matcher<F>() const; operator ::ns::Big() const { return 0; } };",
       "5 G\n18 G::operator ::ns::Big\n18 G::operator ::testing::Matcher<F>\n"},
      {"struct K { constexpr operator T const&() const& noexcept; operator T const*() const; };",
       "5 K\n18 K::operator T const&\n18 K::operator T const*\n"},
      {"struct L { std::type_info const& type() const noexcept override; };", "5 L\n18 L::type\n"},
      {"struct I { friend iterator operator+(const iterator& a, int n) { return a; } };", "5 I\n18 I::+\n"},
      // A friend type declares no variable.
      {"struct H { friend decltype(holder); friend Other; friend class Third; int m; };", "5 H\n12 H::m\n"},
      {"struct F { [[nodiscard]] friend constexpr flags& operator&=(flags& a, flags b) noexcept; };", "5 F\n18 F::&=\n"},
      {"struct P { inline std::ptrdiff_t operator-(const P& r) const; };", "5 P\n18 P::-\n"},
      {"struct Q { friend std::basic_istream<C, T>& operator>>(std::basic_istream<C, T>& in, Q& q); };",
       "5 Q\n18 Q::>>\n"},
      {"template <class... T> struct Flat : Base<T, I>... { int m; };", "5 Flat\n12 Flat::m\n"},
      {"struct N::State<F, R(A...)> final : N::Base<R(A...)> { int m; };", "55 N\n5 N::State\n12 N::State::m\n"},
  };
  EXPECT_MODELS(cases);
}

TEST(ModernDeclarations, SpecialisationsAndParameterDeclarators) {
  const ProbeCase cases[] = {
      {"template <> inline void put<short, P8>(short* to, const P8& from) {}", "18 put<short,P8>\n"},
      {"template <> std::complex<float> first<P2>(const P2& a) { return 0; }", "18 first<P2>\n"},
      {"template <> P4 gather<float, P4>(const float* from) { return 0; }", "18 gather<float,P4>\n"},
      {"::testing::Matcher<F> Apply(int x);", "18 Apply\n"},
      {"inline ::std::reference_wrapper<T> ByRef(T& v);", "18 ByRef\n"},
      {"R Handle(T* object, R (T::*method)(), const char* where);", "18 Handle\n"},
      {"int Property(P (C::*property)() const &, int m);", "18 Property\n"},
      {"bool Validate(const char (&spec)[N]);", "18 Validate\n"},
      {"bool Pointed(int (*rows)[4]);", "18 Pointed\n"},
      {"void apply(const D& e, T f(const T&), int n);", "18 apply\n"},
      {"template <class T> void run(void (func)(T), T param) {}", "18 run\n"},
      {"template <class T> T (ceil)(const T& x) { return x; }", "18 ceil\n"},
      {"inline typename Cleaned<D>::type (min)(const S<D>& x, const T& y) { return x; }", "18 min\n"},
  };
  EXPECT_MODELS(cases);
}

TEST(ModernDeclarations, ExpressionsInInitialisersAndDefaults) {
  const ProbeCase cases[] = {
      {"struct H { H(int a) : data_(new HelperData(a, 2)), p_((Foo*) 0) {} };", "5 H\n18 H::H\n"},
      {"bool near(const S& a, const S& tol = NumTraits<S>::dummy_precision());", "18 near\n"},
      {"int k = A<T>::B::value + 1;", "12 k\n"},
      {"Foo* p = new ns::Foo<int>(1, 2);", "12 p\n"},
      {"int y = (Foo) x;", "12 y\n"},
      {"int z = (x) + 1;", "12 z\n"},
      {"int join(int outer, card c = static_cast<card>(0), const Foo* f = static_cast<const Foo*>(p));", "18 join\n"},
      {"void resize(int n, bool x = bool(), unsigned u = unsigned(7) + 1);", "18 resize\n"},
      {"struct T : C<N::is<F, A...>(typename R::type{})> { int m; };", "5 T\n12 T::m\n"},
      {"struct U { U() : h_(Tag{}, std::move(v)...) {} };", "5 U\n18 U::U\n"},
      {"Helper::Helper() : a_(false), b_(Get()->Other()) {}", "55 Helper\n18 Helper::Helper\n"},
      {"const std::type_info& t = typeid(int), &u = typeid(unsigned(7));", "12 t\n12 u\n"},
      {"int deep = ((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))));", "12 deep\n"},
      {"unsigned m = ~mask[~i] & ~Bits<int>::all | ~(~a + ~f(~b));", "12 m\n"},
      {"int flipped = ~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*p;", "12 flipped\n"},
  };
  EXPECT_MODELS(cases);
}

TEST(ModernDeclarations, PointersToFunctions) {
  const ProbeCase cases[] = {
      {"void f(Ctx*, void (*cb)(int));", "18 f\n"},
      {"void g(Foo (*make)(int), int n);", "18 g\n"},
      {"void (*handler)(int);", "12 handler\n"},
      {"int (*table[4])(char);", "12 table\n"},
      {"int (*pick(int n))(char);", "18 pick\n"},
      {"struct S { void (*on)(S*); };", "5 S\n12 S::on\n"},
      // A named type before the parenthesised declarator.
      {"struct V { LONGEST (*getter)(void); Row (&rows)[4]; };", "5 V\n12 V::getter\n12 V::rows\n"},
      {"ns::Value (*lookup)(const char*);", "12 lookup\n"},
  };
  EXPECT_MODELS(cases);
  const ProbeCase inC[] = {
      {"void (*handler)(int);", "12 handler\n"},
      {"void f(struct ctx *c, int (*cmp)(const void *, const void *));", "18 f\n"},
  };
  EXPECT_MODELS(inC, "Z:\\probe.c");
}

TEST(ModernDeclarations, MacroWordsBeforeTheClassName) {
  const ProbeCase cases[] = {
      {"class EXPORT_API Connection : public Base { int m; };", "4 Connection\n12 Connection::m\n"},
      {"class EXPORT_API Tail final { int m; };", "4 Tail\n12 Tail::m\n"},
      {"struct A B C Last { int m; };", "5 Last\n12 Last::m\n"},
      {"struct DLL __attribute__((packed)) Packed { int m; };", "5 Packed\n12 Packed::m\n"},
      {"struct ALIGN_AS(64) Handle { int m; };", "5 Handle\n12 Handle::m\n"},
      {"class API DEPRECATED(\"x\") Old : public Base { int m; };", "4 Old\n12 Old::m\n"},
      // An elaborated type before a variable is no class head.
      {"struct stat info;", "12 info\n"},
  };
  EXPECT_MODELS(cases);
}

TEST(ModernDeclarations, MacrosTheAnalysisDoesNotKnow) {
  const ProbeCase cases[] = {
      {"MYLIB_API int f(const char* s, int n);", "18 f\n"},
      {"MYLIB_API Widget make(int n);", "18 make\n"},
      {"static FORCE_INLINE unsigned long hash(const char* s) { return 0; }", "18 hash\n"},
      {"JNIEXPORT void JNICALL Java_run(JNIEnv* env);", "18 Java_run\n"},
      {"DEPRECATED(\"use g\") int old(int);", "18 old\n"},
      {"NS_END int g();", "18 g\n"},
      {"MYLIB_API std::string name();", "18 name\n"},
      {"API_EXPORT int counter = 0;", "12 counter\n"},
      {"ALIGN_AS(64) char buffer[64];", "12 buffer\n"},
      {"typedef REMOVE_CONST(T) Raw;", "12 Raw\n"},
      {"class T { SUPPRESS bool enabled() const; EXPORTED T(int); EXPORTED ~T(); int m; };",
       "4 T\n18 T::T\n18 T::enabled\n12 T::m\n18 T::~T\n"},
      {"struct Q { Q_INVOKABLE void run(); Q_SIGNAL void done(int); };", "5 Q\n18 Q::done\n18 Q::run\n"},
      {"MYLIB_API Widget::Widget(int n) : n_(n) {}", "55 Widget\n18 Widget::Widget\n"},
      {"MYLIB_API class Engine { int m; };", "4 Engine\n12 Engine::m\n"},
      {"VERSION_BEGIN class Error : public std::exception { int m; };", "4 Error\n12 Error::m\n"},
      {"DISABLE_WARNINGS(4251 4275) namespace lib { int n; }", "8 lib\n12 lib::n\n"},
      {"class J { PRIVATE_UNLESS_TESTED: union value { int i; } v; Q_SIGNALS: void changed(); };",
       "4 J\n18 J::changed\n12 J::v\n6 J::value\n12 J::value::i\n"},
      // A name before a declarator is a type the analysis does not know,
      // not a macro; a statement of macro calls stays no declaration.
      {"Widget make();", "18 make\n"},
      {"Widget w;", "12 w\n"},
      // Names after a function's parameters, and a variable's name in
      // capitals after one that is not.
      {"struct V { tresult PLUGIN_API init(int c) SMTG_OVERRIDE; int g() const DEPRECATED(\"x\") {} };",
       "5 V\n18 V::g\n18 V::init\n"},
      {"void f(void) __THROW;", "18 f\n"},
      {"struct O { NODISCARD friend bool operator!=(O a, O b) NOEXCEPT { return 0; } R operator()() NOEXCEPT; "
       "~O() NOEXCEPT; };",
       "5 O\n18 O::!=\n18 O::()\n18 O::~O\n"},
      {"struct D { D() NOEXCEPT_IF(x) : a() {} int a; template <class T> D(const D<T>&) NOEXCEPT { } };",
       "5 D\n18 D::D\n18 D::D\n12 D::a\n"},
      {"extern GLenum (KHRONOS_APIENTRY* const& glGetError) ();", "12 glGetError\n"},
      {"struct F { LV2_URID Blank LV2_DEPRECATED; int count DEPRECATED; };", "5 F\n12 F::Blank\n12 F::count\n"},
  };
  EXPECT_MODELS(cases);
  const ProbeCase inC[] = {
      {"MYLIB_API int f(const char* s, int n);", "18 f\n"},
      {"EXPORT_VAR struct config settings;", "12 settings\n"},
      {"typedef void (APIENTRY *clear_proc)(unsigned mask);", "12 clear_proc\n"},
  };
  EXPECT_MODELS(inC, "Z:\\probe.c");
}

TEST(ModernDeclarations, RestrictQualifiers) {
  const ProbeCase cases[] = {
      {"int * __restrict gp;", "12 gp\n"},
      {"struct Buf { char * __restrict data; char * __restrict__ end; };", "5 Buf\n12 Buf::data\n12 Buf::end\n"},
      {"struct R { void f() __restrict; };", "5 R\n18 R::f\n"},
  };
  EXPECT_MODELS(cases);
  const ProbeCase inC[] = {
      {"int * restrict gp;", "12 gp\n"},
      {"void *memcpy(void * restrict d, const void * restrict s, unsigned long n);", "18 memcpy\n"},
  };
  EXPECT_MODELS(inC, "Z:\\probe.c");
  // Every parameter stays; a declaration with the qualifier and a
  // definition without it are one function.
  CAnalysisContext context(false);
  context.console = false;
  CAnalysisManager manager(&context);
  context.addFile("Z:\\probe.cpp", true, true);
  manager.projectFiles.push_back(model_test::analysedFile(
      "Z:\\probe.cpp",
      "void copy(char * __restrict dst, const char * __restrict src, int n);\n"
      "void copy(char *dst, const char *src, int n) {}\n",
      &context));
  manager.rebuildModel(UNIT_ALL);
  EXPECT_EQ(model_test::describeModel(*manager.root), "18 copy\n");
  const CClassRecord* copy = model_test::findElement(*manager.root, "copy");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->indexedParameters, 3);
  EXPECT_EQ(copy->declarations.size(), 1u);
  EXPECT_EQ(copy->definitions.size(), 1u);
}

TEST(ModernDeclarations, ConversionsToMemberAliasesAndPointersToMembers) {
  const ProbeCase cases[] = {
      {"struct Ref { using value_t = int; operator value_t() const; };",
       "5 Ref\n18 Ref::operator value_t\n12 Ref::value_t\n"},
      {"struct Ref { using value_t = int; operator value_t() const; };\nRef::operator value_t() const { return 0; }",
       "5 Ref\n18 Ref::operator value_t\n12 Ref::value_t\n"},
      {"int PM::* p;", "12 p\n"},
      {"struct S { int Outer::Inner::* member; const char* PM::* name; };", "5 S\n12 S::member\n12 S::name\n"},
      {"int (PM::*pmf)(int) = &PM::f;", "12 pmf\n"},
  };
  EXPECT_MODELS(cases);
}

TEST(ModernDeclarations, ComparisonsConditionsAndPlaceholders) {
  const ProbeCase cases[] = {
      {"struct P { auto operator<=>(const P&) const = default; bool operator<=(const P&) const; };",
       "5 P\n18 P::<=\n18 P::<=>\n"},
      {"std::strong_ordering R::operator<=>(int) const { return 0; }", "55 R\n18 R::<=>\n"},
      {"struct E { explicit(true) E(int); explicit(sizeof(long) > 4) E(long v) : x(v) {} int x; };",
       "5 E\n18 E::E\n18 E::E\n12 E::x\n"},
      {"namespace a::inline b { int h(); }", "8 a\n8 a::b\n18 a::b::h\n"},
      {"std::integral auto next(std::integral auto n);", "18 next\n"},
      // A name in front of auto only: the constraint's arguments may compare.
      {"template <class T, class = std::enable_if_t<(N < 4)>> auto f(T t);", "18 f\n"},
      {"template <class T = A<B<T>>> auto g(T t);", "18 g\n"},
      // The braces of a requires-expression are no body; a requires-clause
      // in parentheses is followed by one.
      {"template <class T> requires requires (T t) { t.f(); } void h(T);", "18 h\n"},
      {"template <class T> concept C = C1<T> && requires { typename T::type; };", ""},
      {"template <class T> void g(T) requires (sizeof(T) > 1) { int local; }", "18 g\n"},
      {"struct S { void f() requires requires { 1; }; int m; };", "5 S\n18 S::f\n12 S::m\n"},
      {"struct V { auto data() const noexcept(noexcept(begin())) requires C<V> && D<V> { return 0; } };",
       "5 V\n18 V::data\n"},
  };
  EXPECT_MODELS(cases);
  // A constrained placeholder keeps its parameter.
  const std::pair<const char*, int> parameters[] = {
      {"void f(std::integral auto x, Addable auto y, ns::C<int> auto z);", 3},
      {"template <class T> auto f(T t, int n);", 2},
      {"constexpr auto f(const auto& a);", 1},
      {"void f(auto... xs);", 1},
      {"void f(int n, Addable auto... xs);", 2},
  };
  for (const auto& [code, count] : parameters) {
    CAnalysisContext context(false);
    context.console = false;
    CAnalysisManager manager(&context);
    context.addFile("Z:\\probe.cpp", true, true);
    manager.projectFiles.push_back(model_test::analysedFile("Z:\\probe.cpp", code, &context));
    manager.rebuildModel(UNIT_ALL);
    const CClassRecord* f = model_test::findElement(*manager.root, "f");
    ASSERT_NE(f, nullptr) << code;
    EXPECT_EQ(f->indexedParameters, count) << code;
  }
}

}  // namespace
