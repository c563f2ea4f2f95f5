// A program of the own-code link's build in a folder below the top one: only its link
// matters (it holds own code for the script to set apart).
int main()
{
    return 0;
}
