/* Each typedef names a tag before the tag's body is defined. */
typedef struct Node Node;
struct Node { int v; Node* next; };
typedef enum E E;
enum E { A, B };
