// The resource library needs one source of its own; the resources themselves are generated.
namespace venra::resources {
int anchor = 0;
}
